#include "GuiaCompacta.h"

#include "../certificates/CertificadoComum.h"
#include "../certificates/ImpressaoProtegida.h"
#include "../certificates/CertificadoCompacto.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <core/formatting.h>

#include <memory>

using namespace certificado;

QString SqlItensGuiaNimbrel()
{
    // Invoice items of the orders under key 0 grouped per product (and certificate component);
    // the invoice range, consignee and destination cover the whole guide ("DIVERSOS" when the
    // clients differ).
    return QStringLiteral(
        "SELECT TMP.*,\n"
        "       CASE WHEN NOTA_INI = NOTA_FIM THEN CAST(NOTA_INI AS VARCHAR)\n"
        "            ELSE CAST(NOTA_INI AS VARCHAR) || ' a ' || CAST(NOTA_FIM AS VARCHAR) END NOTAS,\n"
        "       CASE WHEN CONSIGNATARIO_INI = CONSIGNATARIO_FIM THEN CONSIGNATARIO_INI ELSE 'DIVERSOS' END CONSIGNATARIO,\n"
        "       CASE WHEN DESTINO_INI = DESTINO_FIM THEN DESTINO_INI ELSE 'DIVERSOS' END DESTINO,\n"
        "       CASE WHEN ENDERECO_DESTINO_INI = ENDERECO_DESTINO_FIM THEN ENDERECO_DESTINO_INI ELSE 'DIVERSOS' END ENDERECO_DESTINO\n"
        "  FROM (SELECT COALESCE(C.DESCRICAO, PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO) DESCRICAO,\n"
        "               PROD.ESPECIE_VOLUME NATUREZA_VOLUME,\n"
        "               CONCAT(EMPRESA.CIDADE, ' - ', EMPRESA.UF) PONTO_EMBARQUE,\n"
        "               EMPRESA.CIDADE CIDADE,\n"
        "               CONCAT(EMPRESA.ENDERECO, ' ', EMPRESA.NUMERO) ENDERECO_ORIGEM,\n"
        "               EMPRESA.RAZAO_SOCIAL REMETENTE,\n"
        "               MAX(COALESCE(NOTA.MARCA, ' ')) MARCA,\n"
        "               MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,\n"
        "               MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,\n"
        "               EMPRESA.ESTABELECIMENTO_ORIGEM,\n"
        "               EMPRESA.SIF,\n"
        "               EMPRESA.RAZAO_SOCIAL EMBARCADOR,\n"
        "               CONCAT(SUBSTR(MIRVO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO), 1, 100), ' PLACA: ', ROMANEIO.PLACA_VEICULO) MEIO_TRANSPORTE,\n"
        "               ROMANEIO.PLACA_VEICULO,\n"
        "               MIN(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF)) DESTINO_INI,\n"
        "               MAX(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF)) DESTINO_FIM,\n"
        "               MIN(CONCAT(CLIENTE.ENDERECO, ' ', CLIENTE.NUMERO)) ENDERECO_DESTINO_INI,\n"
        "               MAX(CONCAT(CLIENTE.ENDERECO, ' ', CLIENTE.NUMERO)) ENDERECO_DESTINO_FIM,\n"
        "               TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,\n"
        "               ROMANEIO.NUMERO_LACRE,\n"
        "               CASE WHEN COALESCE(C.QUANTIDADE, 0) = 0 THEN SUM(ITEM.QUANTIDADE)\n"
        "                    ELSE SUM(ITEM.QUANTIDADE) * C.QUANTIDADE END QUANTIDADE,\n"
        "               CASE WHEN SUM(ITEM.PESO) = 0 THEN 0\n"
        "                    WHEN COALESCE(C.PERCENTUAL, 0) = 0 THEN SUM(ITEM.PESO)\n"
        "                    ELSE (SUM(ITEM.PESO) * C.PERCENTUAL) / 100 END PESO,\n"
        "               COUNT(*) OVER() QUANTIDADE_TOTAL,\n"
        "               SUM(CASE WHEN SUM(ITEM.PESO) = 0 THEN 0\n"
        "                        WHEN COALESCE(C.PERCENTUAL, 0) = 0 THEN SUM(ITEM.PESO)\n"
        "                        ELSE (SUM(ITEM.PESO) * C.PERCENTUAL) / 100 END) OVER() PESO_TOTAL,\n"
        "               MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI,\n"
        "               MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM,\n"
        "               NOTA.DATA_EMISSAO,\n"
        "               PROD.SEQUENCIAL_PRODUTO,\n"
        "               PROD.CODIGO_PRODUTO,\n"
        "               PED.SEQUENCIAL_PEDIDO\n"
        "          FROM MIRVO_MAT.NOTA_SAIDA NOTA\n"
        "          JOIN MIRVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE\n"
        "          JOIN MIRVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA\n"
        "          JOIN MIRVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = NOTA.SEQUENCIAL_ROMANEIO\n"
        "          JOIN MIRVO_VEN.ITEM_SAIDA_PRODUTO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA\n"
        "          JOIN MIRVO_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = NOTA.SEQUENCIAL_PEDIDO\n"
        "          JOIN MIRVO_VEN.PRODUTO PROD ON PROD.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO\n"
        "          LEFT JOIN MIRVO_VEN.COMPOSICAO_CERTIFICADO C ON C.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO\n"
        "         WHERE PED.SEQUENCIAL_ROMANEIO = NOTA.SEQUENCIAL_ROMANEIO\n"
        "           AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 0)\n"
        "           AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')\n"
        "         GROUP BY PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME,\n"
        "                  PROD.SEQUENCIAL_PRODUTO, PROD.CODIGO_PRODUTO,\n"
        "                  EMPRESA.CIDADE, EMPRESA.UF, EMPRESA.ENDERECO, EMPRESA.NUMERO, EMPRESA.RAZAO_SOCIAL,\n"
        "                  EMPRESA.ESTABELECIMENTO_ORIGEM, EMPRESA.SIF,\n"
        "                  ROMANEIO.NUMERO_LACRE, ROMANEIO.DATA_SAIDA, ROMANEIO.CODIGO_VEICULO, ROMANEIO.PLACA_VEICULO,\n"
        "                  NOTA.DATA_EMISSAO, PED.SEQUENCIAL_PEDIDO,\n"
        "                  C.QUANTIDADE, C.PERCENTUAL, C.DESCRICAO) TMP\n"
        " ORDER BY CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PEDIDO, QUANTIDADE, PESO");
}

void AbreConsultaItensGuiaNimbrel(TQuery *Q_Relatorio)
{
    Q_Relatorio->Close();
    Q_Relatorio->SQL().clear();
    Q_Relatorio->SetSQLText(SqlItensGuiaNimbrel());
    Q_Relatorio->Open();
}

namespace {

// Inspection numbers of the plants whose layouts print them as fixed text: deployment settings
// (ERP_SIF_TELMURO, ERP_SIF_ULVEDRA), with the installation's numbers as defaults.
QString sifPlanta(const char *variavel, const char *padrao)
{
    const QByteArray v = qgetenv(variavel);
    return v.isEmpty() ? QString::fromLatin1(padrao) : QString::fromUtf8(v);
}

QString campo(TF_CertificadoInspecao *F, const char *nome) { return Texto(F->Q_Relatorio, QString::fromLatin1(nome)); }

QString horaSempre(TF_CertificadoInspecao *F)
{
    const QTime t = F->AdrockDateTimeEdit3->AsTime();
    return FormatDateTime(QStringLiteral("tt"), QDateTime(QDate(1899, 12, 30), t.isValid() ? t : QTime(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Nimbrel, NimbrelNorte, SolvaroBeef.

enum class Nimbrel { Nimbrel, Norte, Solvaro };

class CompactaNimbrel {
public:
    CompactaNimbrel(TF_CertificadoInspecao *&form, Nimbrel tipo) : ref(form), tipo(tipo)
    {
        P = tipo == Nimbrel::Norte ? 11 : 12;
        N = tipo == Nimbrel::Norte ? 12 : 15;
    }

    void Executa()
    {
        TQuery *R = ref->Q_Relatorio;
        if (tipo == Nimbrel::Nimbrel) {
            montaObservacao();
            AbreConsultaItensGuiaNimbrel(R);
        } else if (tipo == Nimbrel::Solvaro) {
            listaPedidosSelecionados();
            R->Close();
            R->SQL().clear();
            R->SQL() << SqlComposicaoCertificado(false).split(QLatin1Char('\n'));
            R->Open();
        }
        R->First();
        captura();
        linha = P;
        zeraTotais();
        double notaAnterior = tipo == Nimbrel::Solvaro ? Numero(R, QStringLiteral("NOTAS")) : 0;

        while (!R->Eof()) {
            if (tipo == Nimbrel::Solvaro && Numero(R, QStringLiteral("NOTAS")) != notaAnterior) {
                blocoTrocaNota(notaAnterior);
                novaPagina();
                notaAnterior = Numero(R, QStringLiteral("NOTAS"));
                // The next invoice's block takes its own consignee.
                consignatario = campo(ref, "CONSIGNATARIO");
            }
            if (linha - P == N) {
                rodape(true);
                novaPagina();
            }
            const int c0 = tipo == Nimbrel::Norte ? 9 : 5;
            const int c1 = 76;
            const int c2 = tipo == Nimbrel::Norte ? 97 : 96;
            const int c3 = tipo == Nimbrel::Norte ? 110 : 115;
            imp(linha, c0, campo(ref, "DESCRICAO"));
            imp(linha, c1, CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
            imp(linha, c2, CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), 9));
            imp(linha, c3, campo(ref, "NATUREZA_VOLUME"));
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            destinoImpresso = campo(ref, "DESTINO");
            ++linha;
            if (tipo == Nimbrel::Nimbrel && K > 0 && linha - P == N - K) {
                while (O.size() > 1)
                    fatia();
                montaObservacao();
            }
            R->Next();
            ref->VerificaConsignatarioDestinoDiversos();
        }

        if (tipo == Nimbrel::Nimbrel)
            finalNimbrel();
        else
            finalMemo();
        rodape(false);
    }

private:
    void imp(int l, int c, const QString &t, TFonte f = comp17) { ref->RDprint2->ImpF(l, c, t, f, clNone); }

    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    void novaPagina()
    {
        ref->RDprint2->Novapagina();
        linha = P;
        zeraTotais();
    }

    // Every order selected in the grid goes under key 0, so that the guide covers them all.
    void listaPedidosSelecionados()
    {
        LimpaClausulaIn(0);
        TQuery *Q = ref->Q_Pedidos;
        const int posicao = Q->RecNo();
        QList<double> pedidos;
        for (int r : ref->DBGrid2->SelectedRows()) {
            Q->SetRecNo(r + 1);
            pedidos.append(Q->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
        }
        GravaClausulaIn(0, pedidos);
        if (posicao > 0)
            Q->SetRecNo(posicao);
    }

    void captura()
    {
        TF_CertificadoInspecao *F = ref;
        if (tipo == Nimbrel::Nimbrel) {
            consignatario = NaoBranco(F->edit_consignatario) ? F->edit_consignatario->Text() : campo(F, "CONSIGNATARIO");
            data = F->DataEmissao() > 0 ? DataDeDias(F->DataEmissao()) : Hoje();
        } else {
            consignatario = campo(F, "CONSIGNATARIO");
        }
        if (tipo != Nimbrel::Norte)
            RemetenteEmbarcadorNimbrel(*F, tipo == Nimbrel::Nimbrel, remetente, embarcador);
    }

    // "*" run, "Obs:" and the memo, in 126-column slices.
    void montaObservacao()
    {
        const QString memo = Trim(ref->Memo1->Text());
        O = RepeteTexto(QStringLiteral("*"), 126) + QStringLiteral("Obs:") + memo;
        K = memo.isEmpty() ? 0 : int((O.size() + 125) / 126);
    }

    void fatia()
    {
        if (O.size() < 126)
            O = O.leftJustified(126, QLatin1Char('X'));
        imp(linha++, 5, ref->RemoveQuebrasLinha(Trim(O.left(126))));
        O.remove(0, 126);
    }

    void finalNimbrel()
    {
        const QString memo = Trim(ref->Memo1->Text());
        if (memo.isEmpty() && linha - P < N && linha != P)
            imp(linha++, 5, RepeteCaractere(QLatin1Char('*'), 74), normal);
        if (linha - P < N)
            while (memo.size() >= 2 && linha - P <= N - 1)
                fatia();
    }

    void finalMemo()
    {
        TMemo *memo = ref->Memo1;
        const int col = tipo == Nimbrel::Norte ? 9 : 5;
        if (memo->Lines()->Count() > 0 || linha - P < N) {
            if (linha - P == N) {
                rodape(false);
                novaPagina();
            }
            if (linha != P)
                imp(linha++, col, RepeteCaractere(QLatin1Char('*'), 74), normal);
        }
        if (tipo == Nimbrel::Norte) {
            memo->SetText(Trim(memo->Text()) + RepeteTexto(QStringLiteral(" X"), 584));
            while (memo->Lines()->Count() > 8)
                memo->Lines()->Delete(memo->Lines()->Count() - 1);
        } else if (!memo->Text().isEmpty()) {
            memo->SetText(Trim(memo->Text()) + RepeteTexto(QStringLiteral(" X"), 2016));
            while (memo->Lines()->Count() > 10)
                memo->Lines()->Delete(memo->Lines()->Count() - 1);
        }
        const int limite = 12;   // both close the page after 12 observation rows
        int posicao = 1;
        for (int k = 0; k < memo->Lines()->Count(); ++k) {
            // Observation lines never run into the footer: past the limit they go on a new page.
            if (linha - P >= limite) {
                rodape(false);
                novaPagina();
            }
            if (tipo == Nimbrel::Norte) {
                if (k == 0 || linha == P)
                    imp(linha, 9, QStringLiteral("OBS:"), normal);
                imp(linha, 9, QLatin1Char(' ') + JustificaTexto(memo->Lines()->Strings(k), 74), normal);
            } else {
                if (k == 0 || linha == P)
                    imp(linha, 5, QStringLiteral("OBS:"));
                if (posicao < 631)
                    imp(linha, 9, ref->RemoveQuebrasLinha(Trim(memo->Text().mid(posicao - 1, 126))), normal);
                posicao += 126;
            }
            ++linha;
        }
    }

    void rodape(bool noLaco)
    {
        if (tipo == Nimbrel::Norte)
            rodapeNorte(noLaco);
        else
            rodapeNimbrel();
    }

    void rodapeNimbrel()
    {
        TF_CertificadoInspecao *F = ref;
        const bool nimbrel = tipo == Nimbrel::Nimbrel;
        const bool desdobramento = nimbrel && F->CheckBox2->Checked();
        imp(27, 18, campo(F, "NOTAS"));
        imp(27, 58, F->edSerie->Text());
        imp(27, 76, CelulaPeso(totalPeso, 15));
        imp(27, 96, CelulaQuantidade(totalQuantidade, 9));
        imp(27, 122, CelulaTemperatura(*F));
        imp(29, 28, desdobramento ? F->edtPontoEmbarque->Text() : campo(F, "PONTO_EMBARQUE"));
        imp(29, 84, desdobramento ? F->edtRemetente->Text() : remetente);
        imp(31, 28, QStringLiteral("CARIMBO OFICIAL"));
        imp(31, 84, consignatario);
        QString origem;
        if (desdobramento)
            origem = F->edtEstabelecimentoOrigem->Text();
        else if (!campo(F, "ESTABELECIMENTO_ORIGEM").isEmpty())
            origem = campo(F, "ESTABELECIMENTO_ORIGEM");
        else
            origem = QStringLiteral("S.I.F ") + campo(F, "SIF");
        imp(32, 35, origem);
        imp(32, 86, desdobramento ? F->edtEmbarcador->Text() : embarcador);
        imp(34, 33, campo(F, "MEIO_TRANSPORTE"));
        imp(34, 84, campo(F, "DESTINO"));
        imp(35, 35, horaSempre(F));
        imp(35, 84, campo(F, "NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + campo(F, "SIF"));
        const QString vias = CelulaVias(*F, !nimbrel);
        if (!vias.isEmpty())
            imp(37, 74, vias);
        if (nimbrel)
            imp(39, 72, campo(F, "CIDADE"));
        const CelulasData d = DataEmCelulas(nimbrel ? data : Hoje(), false);
        imp(39, 98, d.Dia, normal);
        imp(39, 110, d.Mes, normal);
        imp(39, 128, d.Ano, normal);
    }

    void rodapeNorte(bool noLaco)
    {
        TF_CertificadoInspecao *F = ref;
        imp(24, 22, campo(F, "NOTAS"));
        imp(24, 52, F->edSerie->Text());
        imp(24, 76, CelulaPeso(totalPeso, 15));
        imp(24, 96, CelulaQuantidade(totalQuantidade, 10));
        imp(24, 116, CelulaTemperatura(*F));
        imp(26, 86, campo(F, "REMETENTE"));
        imp(27, 86, consignatario);
        if (!campo(F, "ESTABELECIMENTO_ORIGEM").isEmpty())
            imp(28, noLaco ? 24 : 30, campo(F, "ESTABELECIMENTO_ORIGEM"));
        imp(28, 86, campo(F, "EMBARCADOR"));
        imp(29, 28, campo(F, "MEIO_TRANSPORTE"));
        imp(29, 86, campo(F, "DESTINO"));
        imp(30, 30, horaSempre(F));
        imp(30, 86, campo(F, "NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + campo(F, "SIF"));
        imp(31, 61, CelulaVias(*F, true));
        const CelulasData d = DataEmCelulas(Hoje(), true);
        imp(34, 78, d.Dia, normal);
        imp(34, 88, d.Mes, normal);
        imp(34, 128, d.Ano, normal);
    }

    void blocoTrocaNota(double nota)
    {
        TF_CertificadoInspecao *F = ref;
        imp(24, 22, NumeroSimples(nota));
        imp(24, 52, F->edSerie->Text());
        imp(24, 76, CelulaPeso(totalPeso, 15));
        imp(24, 97, CelulaQuantidade(totalQuantidade, 10));
        imp(24, 116, CelulaTemperatura(*F));
        imp(26, 86, remetente);
        imp(27, 86, consignatario);
        imp(28, 86, embarcador);
        imp(29, 29, campo(F, "MEIO_TRANSPORTE"));
        // The invoice being closed: its own destination, not the next one's row.
        imp(29, 86, destinoImpresso);
        imp(30, 30, horaSempre(F));
        imp(30, 86, campo(F, "NUMERO_LACRE"));
        imp(31, 61, CelulaVias(*F, true));
        const CelulasData d = DataEmCelulas(Hoje(), true);
        imp(34, 76, d.Dia, normal);
        imp(34, 86, d.Mes, normal);
        imp(34, 126, d.Ano, normal);
    }

    TF_CertificadoInspecao *&ref;
    Nimbrel tipo;
    int P = 0;
    int N = 0;
    int linha = 0;
    int K = 0;
    QString O;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString remetente;
    QString embarcador;
    QString destinoImpresso;
    QDateTime data;
};

// ---------------------------------------------------------------------------------------------
// Telmuro, Dorvani, DorvaniPara, Ulvedra.

enum class Temp { Telmuro, Dorvani, Para, Ulvedra };

class CompactaTemp {
public:
    CompactaTemp(TF_CertificadoInspecao *&form, Temp tipo) : ref(form), tipo(tipo)
    {
        switch (tipo) {
        case Temp::Telmuro:
            P = 14, N = 10, col = {6, 70, 90, 110};
            break;
        case Temp::Dorvani:
            P = 15, N = 10, col = {6, 70, 90, 110};
            break;
        case Temp::Para:
            P = 15, N = 14, col = {4, 66, 85, 108};
            break;
        case Temp::Ulvedra:
            P = 19, N = 19, col = {4, 73, 95, 115};
            break;
        }
    }

    void Executa()
    {
        TF_CertificadoInspecao *F = ref;
        F->RDprint2->FonteTamanhoPadrao = S17cpp;
        if (tipo == Temp::Ulvedra) {
            F->RDprint2->TamanhoQteLPP = Oito;
            F->RDprint2->TamanhoQteLinhas = 68;
        }
        TQuery *R = F->Q_Relatorio;
        R->First();
        captura();

        memoGuardado = tipo == Temp::Para ? Trim(F->Memo1->Text()) : F->Memo1->Text();
        const QString obs = campo(F, "OBSERVACAO_CERTIFICADO");
        if (!Trim(obs).isEmpty())
            F->Memo1->SetText(Trim((tipo == Temp::Ulvedra ? F->Memo1->Text() : Trim(F->Memo1->Text())) +
                                   QLatin1Char(' ') + obs));
        if (tipo != Temp::Ulvedra) {
            imprime();
        } else {
            // Ulvedra gives the user's text back also when the print fails.
            try {
                imprime();
            } catch (...) {
                ref->Memo1->SetText(Trim(memoGuardado));
                throw;
            }
            ref->DiversosVerificado = false;
            ref->ConsignatarioDestinoDiversos = false;
        }
        ref->Memo1->SetText(tipo == Temp::Para || tipo == Temp::Ulvedra ? Trim(memoGuardado) : memoGuardado);
    }

private:
    void imp(int l, int c, const QString &t, TFonte f = comp17) { ref->RDprint2->ImpF(l, c, t, f, clNone); }

    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    void quebra(bool observacao)
    {
        rodape(observacao);
        ref->RDprint2->Novapagina();
        linha = P;
        zeraTotais();
    }

    // The billing date of the first row's company; no row or a failure give none.
    QDateTime dataFaturamento(bool &achou)
    {
        achou = false;
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(NomeBancoDados);
        q->SQL() << QStringLiteral("SELECT MIRVO_VEN.PKG_NOTA_SAIDA__DATA_FATURAMENTO(:CODIGO_EMPRESA) DATA_FATURAMENTO")
                 << QStringLiteral("  FROM DUAL");
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(Inteiro(ref->Q_Relatorio, QStringLiteral("CODIGO_EMPRESA")));
        try {
            q->Open();
        } catch (const std::exception &) {
            return QDateTime();
        }
        if (q->IsEmpty())
            return QDateTime();
        achou = true;
        TField *f = q->FieldByName(QStringLiteral("DATA_FATURAMENTO"));
        return f->IsNull() ? QDateTime() : f->AsDateTime();
    }

    void captura()
    {
        TF_CertificadoInspecao *F = ref;
        if (tipo == Temp::Telmuro) {
            consignatario = campo(F, "CONSIGNATARIO");
            // The billing-date query decides whether the invoice's issue date is printed.
            bool achou = false;
            dataFaturamento(achou);
            data = achou && !ref->Q_Relatorio->IsEmpty()
                       ? ref->Q_Relatorio->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime()
                       : Hoje();
            return;
        }
        consignatario = NaoBranco(F->edit_consignatario) ? F->edit_consignatario->Text() : campo(F, "CONSIGNATARIO");
        remetente = NaoBranco(F->edit_remetente) ? F->edit_remetente->Text() : campo(F, "REMETENTE");
        embarcador = NaoBranco(F->edit_embarcador) ? F->edit_embarcador->Text() : campo(F, "EMBARCADOR");
        if (F->DataEmissao() > 0) {
            data = DataDeDias(F->DataEmissao());
        } else if (tipo == Temp::Ulvedra) {
            bool achou = false;
            data = dataFaturamento(achou);
            if (!data.isValid())
                data = Hoje();
        } else {
            data = ref->Q_Relatorio->IsEmpty() ? Hoje()
                                               : ref->Q_Relatorio->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
        }
    }

    void imprime()
    {
        TQuery *R = ref->Q_Relatorio;
        const bool ulvedra = tipo == Temp::Ulvedra;
        linha = P;
        zeraTotais();
        while (!R->Eof()) {
            if (linha - P == N)
                quebra(false);
            const double quantidade = Numero(R, ulvedra ? QStringLiteral("NUMERO_VOLUMES") : QStringLiteral("QUANTIDADE"));
            imp(linha, col[0], campo(ref, "DESCRICAO"));
            imp(linha, col[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
            imp(linha, col[2], CelulaQuantidade(quantidade, 9));
            imp(linha, col[3], campo(ref, ulvedra ? "EMBALAGEM" : "NATUREZA_VOLUME"));
            totalQuantidade += quantidade;
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ++linha;
            ref->VerificaConsignatarioDestinoDiversos();
        }

        TMemo *memo = ref->Memo1;
        if (memo->Lines()->Count() > 0 || linha - P < N) {
            if (linha - P == N)
                quebra(false);
            if (linha != P) {
                if (ulvedra)
                    imp(linha++, 2, RepeteCaractere(QLatin1Char('*'), 78), normal);
                else
                    imp(linha++, col[0], RepeteCaractere(QLatin1Char('*'), 74), normal);
            }
        }
        for (int k = 0; k < memo->Lines()->Count(); ++k) {
            if (linha - P == N)
                quebra(true);
            const QString texto = memo->Lines()->Strings(k);
            const bool primeira = k == 0 || linha == P;
            switch (tipo) {
            case Temp::Telmuro:
                if (primeira)
                    imp(linha, 6, QStringLiteral("OBS:"));
                imp(linha, 12, QLatin1Char(' ') + texto.left(72));
                break;
            case Temp::Dorvani:
                if (primeira)
                    imp(linha, 6, QStringLiteral("OBS:"));
                imp(linha, 12, QLatin1Char(' ') + JustificaTexto(texto, 72));
                break;
            case Temp::Para:
                if (primeira)
                    imp(linha, 4, QStringLiteral("OBS:"), normal);
                imp(linha, 10, QLatin1Char(' ') + JustificaTexto(texto, 72), normal);
                break;
            case Temp::Ulvedra:
                if (primeira)
                    imp(linha, 4, QStringLiteral("OBS:"));
                imp(linha, 8, QLatin1Char(' ') + JustificaTexto(texto, 74));
                break;
            }
            ++linha;
        }
        rodape(false);
    }

    void rodape(bool noLacoObservacao)
    {
        if (tipo == Temp::Ulvedra)
            rodapeUlvedra();
        else
            rodapeTelmuroDorvani(noLacoObservacao);
    }

    void rodapeTelmuroDorvani(bool noLacoObservacao)
    {
        TF_CertificadoInspecao *F = ref;
        const bool telmuro = tipo == Temp::Telmuro;
        const bool para = tipo == Temp::Para;
        const bool marcado = F->CheckBox2->Checked();
        // Telmuro takes a transfer edit only when it holds text; Dorvani whenever ticked.
        auto desdobra = [&](TEdit *e) { return marcado && (!telmuro || Preenchido(e)); };
        const int l1 = para ? 30 : telmuro ? 24 : 25;

        imp(l1, para ? (noLacoObservacao ? 27 : 23) : telmuro ? 25 : 22, campo(F, "NOTAS"));
        imp(l1, para ? (noLacoObservacao ? 50 : 53) : 52, F->edSerie->Text());
        imp(l1, para ? 66 : 70, CelulaPeso(totalPeso, 15));
        imp(l1, para ? 85 : 90, CelulaQuantidade(totalQuantidade, para ? 10 : 9));
        imp(l1, para ? 108 : 110, QStringLiteral("Temp.: ") + CelulaTemperatura(*F));

        const QString embarque =
            (desdobra(F->edtPontoEmbarque) ? F->edtPontoEmbarque->Text() : campo(F, "PONTO_EMBARQUE")).left(21);
        if (telmuro)
            imp(27, 31, embarque);

        QString remetenteCelula;
        QString embarcadorCelula;
        if (telmuro) {
            remetenteCelula = desdobra(F->edtRemetente) ? F->edtRemetente->Text() : campo(F, "REMETENTE");
            embarcadorCelula = desdobra(F->edtEmbarcador) ? F->edtEmbarcador->Text() : campo(F, "EMBARCADOR");
        } else {
            remetenteCelula = marcado ? F->edtRemetente->Text()
                                      : campo(F, "SIF_EMPRESA") + QStringLiteral(" - ") + remetente;
            embarcadorCelula = marcado ? F->edtEmbarcador->Text()
                                       : campo(F, "SIF_EMPRESA") + QStringLiteral(" - ") + embarcador;
        }
        imp(para ? 32 : 27, para ? 88 : 90, remetenteCelula);
        if (!para) {
            QString marca;
            if (desdobra(F->edtMarca))
                marca = F->edtMarca->Text();
            else if (telmuro)
                marca = QStringLiteral("TELMURO - S.I.F.: ") + sifPlanta("ERP_SIF_TELMURO", "2146");
            else
                marca = campo(F, "NOME_FANTASIA") + QStringLiteral(" - S.I.F.: ") + campo(F, "SIF_EMPRESA");
            imp(28, 25, marca);
        }
        imp(para ? 33 : 28, para ? 88 : 90, consignatario);
        if (!para)
            imp(29, 35, desdobra(F->edtEstabelecimentoOrigem) ? F->edtEstabelecimentoOrigem->Text()
                                                               : campo(F, "ESTABELECIMENTO_ORIGEM"));
        imp(para ? 34 : 29, 90, embarcadorCelula);
        imp(para ? 35 : 30, 50, campo(F, "PLACA_VEICULO"));
        imp(para ? 35 : 30, para ? 88 : 90, campo(F, "DESTINO"));
        const QString hora = CelulaHoraLacre(*F);
        if (!hora.isEmpty())
            imp(para ? 36 : 31, telmuro ? 39 : 35, hora);
        imp(para ? 36 : 31, para ? 88 : 90, campo(F, "NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + campo(F, "SIF"));
        if (telmuro) {
            imp(32, 80, F->edVias->Text());
            imp(35, 33, PreencheEsquerda(Texto(F->Q_Empresa, QStringLiteral("CIDADE")), 30), normal);
        } else if (!para) {
            imp(35, 54, embarque, normal);
        }
        const CelulasData d = DataEmCelulas(data, !para);
        const int ld = para ? 40 : 35;
        imp(ld, para ? 75 : telmuro ? 88 : 91, d.Dia, normal);
        imp(ld, para ? 98 : telmuro ? 99 : 103, d.Mes, normal);
        imp(ld, para ? 125 : telmuro ? 126 : 132, d.Ano, normal);
    }

    void rodapeUlvedra()
    {
        TF_CertificadoInspecao *F = ref;
        const bool diversos = F->ConsignatarioDestinoDiversos;
        imp(39, 19, campo(F, "NOTAS"));
        imp(39, 56, F->edSerie->Text());
        imp(39, 73, CelulaPeso(totalPeso, 15));
        imp(39, 95, CelulaQuantidade(totalQuantidade, 10));
        imp(42, 23, campo(F, "PONTO_EMBARQUE"), comp20);
        imp(42, 84, remetente, comp20);
        imp(44, 23, QStringLiteral("ULVEDRA"), comp20);
        imp(44, 88, diversos ? QStringLiteral("DIVERSOS") : consignatario, comp20);
        imp(46, 33, QStringLiteral("S.I.F.: ") + sifPlanta("ERP_SIF_ULVEDRA", "3381"), comp20);
        imp(46, 88, embarcador, comp20);
        imp(48, 26, campo(F, "MEIO_TRANSPORTE"), comp20);
        imp(48, 84, diversos ? QStringLiteral("DIVERSOS") : campo(F, "DESTINO"), comp20);
        const QString hora = CelulaHoraLacre(*F);
        if (!hora.isEmpty())
            imp(50, 23, hora, comp20);
        if (!campo(F, "NUMERO_LACRE").isEmpty())
            imp(50, 84, campo(F, "NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + campo(F, "SIF"), comp20);
        imp(51, 71, CelulaVias(*F, true));
        imp(54, 66, campo(F, "CIDADE").left(20));
        const CelulasData d = DataEmCelulas(data, false);
        imp(54, 97, d.Dia);
        imp(54, 107, d.Mes);
        imp(54, 127, d.Ano);
    }

    TF_CertificadoInspecao *&ref;
    Temp tipo;
    int P = 0;
    int N = 0;
    std::array<int, 4> col{};
    int linha = 0;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString remetente;
    QString embarcador;
    QDateTime data;
    QString memoGuardado;
};

}  // namespace

void ImprimeGuiaTransitoNimbrel(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaNimbrel(F, Nimbrel::Nimbrel).Executa(); }); }

void ImprimeGuiaTransitoNimbrelNorte(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaNimbrel(F, Nimbrel::Norte).Executa(); }); }

void ImprimeGuiaTransitoSolvaroBeef(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaNimbrel(F, Nimbrel::Solvaro).Executa(); }); }

void ImprimeGuiaTransitoTelmuro(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, Temp::Telmuro).Executa(); }); }

void ImprimeGuiaTransitoDorvani(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, Temp::Dorvani).Executa(); }); }

void ImprimeGuiaTransitoDorvaniPara(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, Temp::Para).Executa(); }); }

void ImprimeGuiaTransitoUlvedra(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, Temp::Ulvedra).Executa(); }); }
