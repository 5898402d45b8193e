// The parameter editor's tests: a database clone with a few companies, carriers, warehouses,
// price tables and users, the module's session logged on as ADMIN, and a parameters row of
// company 1 read the way the list reads it (the table's columns plus the display columns the
// lookup fields fill, which take no part in the generated updates).
#pragma once

#include "support/erp_test_db.h"

#include <FireDAC.h>
#include <U_AbasParametros.h>
#include <U_Global_Library.h>
#include <U_ParametrosVendaDetalhe.h>
#include <U_PesquisaGlobalXE.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/dbctrls.h>
#include <ui/testing.h>

#include <memory>

// Leaves the editor without saving: the record's change and its pending updates are dropped
// (the pages' own lists are written at once anyway).
inline void SaiSemGravar(TF_ParametrosVendaDetalhe &f)
{
    if (f.ModalClosed())
        return;
    if (f.MainTable->State() != dsBrowse)
        f.MainTable->Cancel();
    if (f.MainTable->UpdatesPending())
        f.MainTable->CancelUpdates();
    ui::testing::Click(f.B_Sair);
}

// Focuses an edit, erases it key by key, as a user does (the edit then holds a change), and
// types a text into it.
inline void ApagaEDigita(TDBEdit *e, const QString &texto)
{
    ui::testing::Focus(e);
    ui::testing::PressKey(e, VK_END);
    for (int i = int(e->Text().size()); i > 0; --i)
        ui::testing::PressKey(e, VK_BACK);
    if (!texto.isEmpty())
        ui::testing::Type(e, texto);
}
// Empties an edit, types a text into it and leaves it for another control.
inline void Digita(TF_ParametrosVendaDetalhe &f, const char *edit, const QString &texto, TWinControl *sai)
{
    ApagaEDigita(f.Controle<TDBEdit>(edit), texto);
    ui::testing::Focus(sai);
}
inline void Digita(TF_ParametrosVendaDetalhe &f, const char *edit, const QString &texto, const char *sai)
{
    Digita(f, edit, texto, f.Controle<TWinControl>(sai));
}

class EditorTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(R"(
            INSERT INTO mirvo.empresas_permitidas (username, codigo_empresa) VALUES ('ADMIN', 1), ('ADMIN', 2);
            INSERT INTO mirvo_ven.entidade (id_entidade, descricao, ativa) VALUES (10, 'ATIVA', 'S'), (11, 'INATIVA', 'N');
            INSERT INTO mirvo_ven.transportadora (sequencial_transportadora, razao_social, id_entidade)
                 VALUES (100, 'RAPIDO SUL', 10), (101, 'LENTO NORTE', 11);
            INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, nome, codigo_empresa)
                 VALUES (5, 5, 'CAMARA FRIA', 1), (6, 6, 'DEPOSITO FILIAL', 2);
            INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa)
                 VALUES (900, 7, 'TABELA SETE', 2), (901, 8, 'TABELA OITO', 1);
            INSERT INTO mirvo_rh.funcionario (codigo_funcionario, nome, username)
                 VALUES (101, 'Ana', 'ANA'), (102, 'Bruno', 'BRUNO'), (103, 'Carla', NULL);
            INSERT INTO mirvo.auto_texto (id_auto_texto, nome, id_processo_notificacao)
                 VALUES (70, 'AVISO PRECO', 7), (71, 'OUTRO PROCESSO', 3);
            INSERT INTO mirvo_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, pagar)
                 VALUES (1, 'BAIXA NORMAL', 'N', 0, 0), (2, 'COMPENSA RECEBER', 'CD', 1, 0), (3, 'OUTRA', 'X', 0, 0);
            INSERT INTO mirvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao,
                                                      tipo_modificacao, gera_estorno_comissao)
                 VALUES (30, 'ABATIMENTO', 'A', 'S', 0), (31, 'ABATIMENTO COM ESTORNO', 'A', 'S', 1);
            INSERT INTO mirvo_fin.especie_comissao (sequencial_especie_comissao, codigo_especie, nome, operacao)
                 VALUES (40, 'CR', 'CREDITO COMISSAO', 'C'), (41, 'DB', 'DEBITO', 'D');
            INSERT INTO mirvo_fin.conta_corrente (sequencial_conta_corrente, numero_conta, nome, ativa, codigo_empresa)
                 VALUES (50, '1234', 'BANCO ATIVA', 'S', 1), (51, '5678', 'BANCO INATIVA', 'N', 1), (52, '9999', 'OUTRA EMPRESA', 'S', 2);
            INSERT INTO mirvo_ven.layout_exp (id_layout_exp, descricao, ativo)
                 VALUES (60, 'TESTEIRA PADRAO', 1), (61, 'TESTEIRA ANTIGA', 0);
            INSERT INTO mirvo_pcp.setor_industria (id_setor_industria, codigo_setor, descricao, ativo)
                 VALUES (80, 'QUA', 'QUALIDADE', 1), (81, 'EMB', 'EMBALAGEM', 0);
            INSERT INTO mirvo_fro.tipo_despesa (sequencial_tipo_despesa, codigo_despesa, descricao, tipo_despesa)
                 VALUES (90, 'PED', 'PEDAGIO', 'C'), (91, 'DEB', 'MULTA', 'D');
            INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, cgc, ativo_safe_trace)
                 VALUES (500, 'ACOUGUE RASTREADO', '11111111000111', 1), (501, 'MERCADO NOVO', '22222222000122', 0);
            INSERT INTO mirvo_fin.representante (codigo_representante, nome_fantasia, id_entidade)
                 VALUES (700, 'AGENTE SUL', 10), (701, 'AGENTE SEM ENTIDADE', NULL);
            INSERT INTO mirvo_ven.parametros (codigo_empresa, limita_data_romaneio, utiliza_estoque_reservado,
                                              saldo_estoque_pedido, imprime_etq_cliente_expedicao, condicao_desconto)
                 VALUES (1, 0, 0, 1, 'N', 'D');
        )");
        ui = std::make_unique<ui::testing::Environment>();
        Global_Library = new TGlobal_Library(nullptr);
        const std::string texto = "SERVER NAME=" + db->serverName() + "\r\nUSER NAME=ADMIN\r\nPASSWORD="
                                  + erptest::settings().userPassword + "\r\nDEFAULT COMPANY=1\r\n";
        Global_Library->Conecta(QByteArray::fromStdString(texto));
        F_PesquisaGlobalXE = new TF_PesquisaGlobalXE(nullptr);
        F_PesquisaGlobalXE->SetConnection(ConexaoModulo());
        MainTable = NovaConsulta(1);
    }

    void TearDown() override
    {
        delete MainTable;
        MainTable = nullptr;
        delete F_PesquisaGlobalXE;
        F_PesquisaGlobalXE = nullptr;
        delete Global_Library;
        Global_Library = nullptr;
        ui.reset();
        DbTest::TearDown();
    }

    // The row of a company with the display columns, as the list reads it.
    TFDQuery *NovaConsulta(int empresa)
    {
        auto *q = new TFDQuery(nullptr);
        q->SetConnection(ConexaoModulo());
        QStringList sql{QStringLiteral("SELECT P.*")};
        for (const QString &c : abas::ColunasDescricao())
            sql << (c == QLatin1String("NUMERO_TABELA") ? QStringLiteral(", NULL::numeric %1").arg(c)
                    : c == QLatin1String("DESC_HR_EXECUCAO_MAC") ? QStringLiteral(", '06:00'::varchar %1").arg(c)
                                                                 : QStringLiteral(", NULL::varchar %1").arg(c));
        sql << QStringLiteral("FROM MIRVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = %1").arg(empresa);
        q->SetSQL(sql);
        q->SetCachedUpdates(true);
        q->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS"));
        q->SetKeyFields(QStringLiteral("CODIGO_EMPRESA"));
        for (const QString &c : abas::ColunasDescricao())
            q->SetProviderFlags(c, {});
        q->Open();
        // The rows are written by statements over the table's columns (the display columns
        // stay out), as the list's update table does.
        QStringList sets, cols, vals;
        for (const QString &f : q->FieldNames()) {
            if (abas::ColunasDescricao().contains(f, Qt::CaseInsensitive))
                continue;
            sets << QStringLiteral("%1 = :%1").arg(f);
            cols << f;
            vals << QStringLiteral(":") + f;
        }
        auto *u = new TUpdateSQL(q);
        u->SetModifySQL({QStringLiteral("UPDATE MIRVO_VEN.PARAMETROS SET ") + sets.join(QStringLiteral(", ")),
                         QStringLiteral(" WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")});
        u->SetInsertSQL({QStringLiteral("INSERT INTO MIRVO_VEN.PARAMETROS (%1) VALUES (%2)")
                             .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")))});
        u->SetDeleteSQL({QStringLiteral("DELETE FROM MIRVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")});
        q->SetUpdateObject(u);
        return q;
    }

    std::string valor(const std::string &coluna, int empresa = 1)
    {
        return scalar("SELECT " + coluna + " FROM mirvo_ven.parametros WHERE codigo_empresa = "
                      + std::to_string(empresa));
    }

    // The lookup dialog's next run: types the word and confirms the single row found, or
    // cancels when the word is empty.
    void EscolheNaPesquisa(const QString &palavra, QString *sql = nullptr)
    {
        ui->modals.Expect<TF_PesquisaGlobalXE>([palavra, sql](TF_PesquisaGlobalXE &d) {
            if (sql)
                *sql = d.Query->SQLText();
            if (palavra.isEmpty()) {
                ui::testing::PressKey(&d, VK_ESCAPE);
                return;
            }
            ui::testing::Type(d.Word_Search, palavra);
            ui::testing::PressKey(d.Word_Search, VK_RETURN);
            if (!d.ModalClosed())
                ui::testing::Click(d.B_OK);
        });
    }

    std::unique_ptr<ui::testing::Environment> ui;
    TFDQuery *MainTable = nullptr;
};
