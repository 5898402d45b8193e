// The host's certificate form as the stand-in host fills it before calling a print: the module's
// database "Data_Base" on the fixture's logon, orders with invoices, items and entry batches on
// the server, Q_Relatorio opened on item rows the test lists, the print job of RDprint1 open.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_qstring.h"

#include <U_CertificadoInspecao.h>
#include <core/core.h>
#include <db/db.h>
#include <print/rdprint_render.h>
#include <ui/testing.h>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace certtest {

// One item row of Q_Relatorio; the header columns repeat on every row.
struct Linha {
    int pedido = 101;
    int produto = 11;
    QString descricao = QStringLiteral("CARNE BOVINA DESOSSADA");
    double peso = 1234.5;
    double quantidade = 10;
    QString natureza = QStringLiteral("CAIXAS");
    QString consignatario = QStringLiteral("SUPERMERCADO ALFA LTDA");
    QString destino = QStringLiteral("DOURADOS - MS");
    QString observacao;
    QString notas = QStringLiteral("1001 a 1003");
    QString remetente = QStringLiteral("FRIGORIFICO QUENARI");
    QString embarcador = QStringLiteral("TRANSPORTES RIO");
    QString pontoEmbarque = QStringLiteral("CAMPO GRANDE");
    QString marca = QStringLiteral("QUENARI");
    QString estabelecimentoOrigem;
    QString sif = QStringLiteral("1234");
    QString lacre = QStringLiteral("L-778");
    QString placas = QStringLiteral("ABC1234/XYZ9876");
    QString placaVeiculo = QStringLiteral("ABC1234");
    QString dataEmissao = QStringLiteral("2026-02-10");
    int empresa = 1;
    QString meioTransporte = QStringLiteral("CARRETA PLACA: ABC1234");
    QString sifEmpresa = QStringLiteral("1234");
    QString nomeFantasia = QStringLiteral("QUENARI");
    QString validade;
    QString cidade = QStringLiteral("CAMPO GRANDE");
};

// n copies of a row with descriptions "ITEM 1" ... "ITEM n".
std::vector<Linha> linhas(int n, Linha modelo = {});

// A text row: each text placed at its column (from 1), blanks between, trailing blanks removed.
QString linha(std::initializer_list<std::pair<int, QString>> celulas);

class CertTest : public erptest::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens Q_Relatorio on the rows, in their order, and lists their orders under key 0.
    void abreRelatorio(const std::vector<Linha> &rows);
    void abreParametros(int imprimeDados);
    // Q_Pedidos on orders 101 to 104, with the observation of each.
    void abrePedidos(const QString &observacao = QString());
    // Invoices 7001 (order 101: products 11 and 21 to 21 + extra - 1) and 7002 (order 102:
    // product 11) on load list 900, for the composition query.
    void notasComposicao(int extra = 0);
    // The text rows of a page of RDprint1 (row r at index r - 1).
    QStringList pagina(int numero, TRDprint *printer = nullptr);
    QString row(int numero, int linha, TRDprint *printer = nullptr);
    // TIPO_DOCUMENTO/NUMERO_DOCUMENTO of an entry batch ("/" when not stamped).
    std::string carimbo(int lote);

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<ui::testing::FakeClock> clock;
    std::unique_ptr<TDatabase> database;
    TF_CertificadoInspecao *form = nullptr;
};

}  // namespace certtest
