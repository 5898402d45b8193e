/*
 * Prints transit guides on RDprint2 by putting text at fixed rows and columns. Two classes do the
 * work, each driven by a constant layout table: one can build its own item rows and has fixed
 * footers, the other takes the rows already open in Q_Relatorio and prints a footer described cell
 * by cell. Both walk Q_Relatorio from its first row, write items from row P, add up the page's
 * totals and, once N rows are used, print the footer before asking for a new page. The memo
 * follows the items, and a last footer closes the guide. The entry points at the end run each
 * layout inside ExecutaImpressao, which gives the memo back and undoes database writes if the
 * print fails.
 */
#include "GuiaCompacta.h"

#include "../certificates/CertificadoComum.h"
#include "../certificates/ImpressaoProtegida.h"
#include "../certificates/CertificadoCompacto.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <core/formatting.h>

#include <memory>
#include <optional>
#include <vector>

using namespace certificado;

// A product with certificate components yields one row per component, through the LEFT JOIN: 200
// kg sold with components of 60 and 40 percent gives rows of 120 and 80 kg, and 10 units with a
// component quantity of 2 gives 20. A null or zero quantity or percentage takes the plain sum.
// Order and issue date are in the GROUP BY, so a product sold in two orders takes two rows. The
// nested MIN and MAX with OVER() span every group, so invoices 101 to 105 print as "101 a 105" on
// each row.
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

// Replaces whatever query the host had in Q_Relatorio, so its former rows are gone afterwards. The
// orders are read from the list stored under key 0, which must be written before this call, since
// nothing here fills it.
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
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
    // either case falls back to the default.
    const QByteArray v = qgetenv(variavel);
    return v.isEmpty() ? QString::fromLatin1(padrao) : QString::fromUtf8(v);
}

// Reads the row the cursor stands on at the time of the call. A footer printed in the middle of
// the item loop therefore sees the row that will open the next page, which is why values of rows
// already printed have to be kept apart.
QString campo(TF_CertificadoInspecao *F, const char *nome) { return Texto(F->Q_Relatorio, QString::fromLatin1(nome)); }

// Unlike the seal time of the other layouts, which can be left out, this one gives a text in every
// case: an invalid time in the edit prints as midnight.
QString horaSempre(TF_CertificadoInspecao *F)
{
    // The date part is only a carrier for the time, as the "tt" format prints the time alone;
    // 1899-12-30 is day zero of Delphi date values.
    const QTime t = F->AdrockDateTimeEdit3->AsTime();
    return FormatDateTime(QStringLiteral("tt"), QDateTime(QDate(1899, 12, 30), t.isValid() ? t : QTime(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Nimbrel, NimbrelNorte, SolvaroBeef.

// Where the item rows come from: the guide's own item query (with the observation at the foot
// of every full page), the composition of each selected order's invoices (a block at every
// invoice), or the host's rows.
enum class Itens { ConsultaPropria, ComposicaoPorNota, DoHost };

// The observation after the items (host's rows and compositions): each memo line justified under
// "OBS:" in normal pitch, or 126-column slices of the memo's text.
enum class ObsMemo { Justificada, Fatiada };

// The constants are filled by position, so a field added or moved here has to be added or moved in
// each of them too.
struct LayoutNimbrel {
    // First item row. The row in use is compared with it, so linha - P is the number of rows
    // already used on the page.
    int P;
    // Rows a page holds before its footer. P 12 and N 15 give rows 12 to 26, with the footer
    // opening at row 27; P 11 and N 12 give rows 11 to 22, with the footer opening at row 24.
    // Raising either one runs the items into the footer.
    int N;
    Itens Origem;
    // Columns of the description, the weight, the quantity and the kind of volume, in this order.
    std::array<int, 4> ColItem;
    bool CapturaEdicoes;       // consignee edit, issue-date edit, the sender rule with edits
    bool RemetenteNimbrel;     // the Nimbrel sender and shipper rule
    // Column of the asterisk row that separates items from observation. The observation lines
    // themselves have their columns fixed in finalMemo.
    int ColunaMemo;
    ObsMemo Estilo;
    // Counted in pairs of two characters, so 584 adds 1168 characters. It only has to be enough to
    // reach the last kept line, because the surplus lines are deleted.
    int PreenchimentoX;        // " X" pairs after the memo's text
    int LinhasMemo;            // lines of the memo kept
    bool PreencheSoComTexto;   // an empty memo stays empty
    bool RodapeNorte;          // the footer at rows 24 to 34, else at rows 27 to 39
};

// Runs its own query and writes the observation at the foot of the item rows, through fatia and
// finalNimbrel.
const LayoutNimbrel nimbrel{12, 15, Itens::ConsultaPropria, {5, 76, 96, 115}, true, true, 5, ObsMemo::Fatiada,
                            2016, 10, true, false};
// Opens no query: Q_Relatorio must already hold the host's rows. Sender and shipper are read
// straight from the row, and an empty memo is still filled with " X" pairs.
const LayoutNimbrel nimbrelNorte{11, 12, Itens::DoHost, {9, 76, 97, 110}, false, false, 9, ObsMemo::Justificada,
                                 584, 8, false, true};
// Shares rows, columns and footer with nimbrel, but ignores the form's edits and prints today's
// date. Its rows come from the composition query, and a change of invoice closes the page.
const LayoutNimbrel solvaroBeef{12, 15, Itens::ComposicaoPorNota, {5, 76, 96, 115}, false, true, 5, ObsMemo::Fatiada,
                                2016, 10, true, false};

// One object serves one print. It keeps the next free row, the page's totals and the rest of the
// observation text between calls, so Executa is meant to run once per object.
class CompactaNimbrel {
public:
    // The form pointer and the layout are held by reference and must outlive the object; the
    // layouts are constants of this namespace, so they do.
    CompactaNimbrel(TF_CertificadoInspecao *&form, const LayoutNimbrel &layout)
        : ref(form), L(layout), P(layout.P), N(layout.N)
    {
    }

    // The order of steps matters: the rows are opened, then checked, then the cursor goes to the
    // first row, and only then are the heading values captured, because they come from that row.
    void Executa()
    {
        TQuery *R = ref->Q_Relatorio;
        if (L.Origem == Itens::ConsultaPropria) {
            // Built before the item loop because K, the number of rows the observation needs,
            // decides after how many items the loop has to stop for it.
            montaObservacao();
            AbreConsultaItensGuiaNimbrel(R);
        } else if (L.Origem == Itens::ComposicaoPorNota) {
            // Has to come before the query is opened, so that the list under key 0 is that of the
            // current selection.
            listaPedidosSelecionados();
            R->Close();
            R->SQL().clear();
            R->SQL() << SqlComposicaoCertificado(false).split(QLatin1Char('\n'));
            R->Open();
        }
        ExigeProdutos(R);
        R->First();
        captura();
        linha = P;
        zeraTotais();
        const bool porNota = L.Origem == Itens::ComposicaoPorNota;
        // Starts with the first row's own invoice, so that the first item does not count as a
        // change of invoice.
        double notaAnterior = porNota ? Numero(R, QStringLiteral("NOTAS")) : 0;

        while (!R->Eof()) {
            // Tested before the full-page check. When a new invoice starts just as the page is
            // full, this block closes the page and resets linha, so the check below does not close
            // it a second time. The rows of one invoice have to be together, or it would be split
            // over several blocks.
            if (porNota && Numero(R, QStringLiteral("NOTAS")) != notaAnterior) {
                // The old number is passed in because the cursor already stands on the next
                // invoice's row.
                blocoTrocaNota(notaAnterior);
                novaPagina();
                notaAnterior = Numero(R, QStringLiteral("NOTAS"));
                // The next invoice's block takes its own consignee.
                consignatario = campo(ref, "CONSIGNATARIO");
            }
            // Checked before an item is written, not after. Exactly 15 items on a 15-row page
            // leave the loop without a break and get their footer from the last call; only the
            // 16th opens another page.
            if (linha - P == N) {
                rodape(true);
                novaPagina();
            }
            imp(linha, L.ColItem[0], campo(ref, "DESCRICAO"));
            imp(linha, L.ColItem[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
            imp(linha, L.ColItem[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), 9));
            imp(linha, L.ColItem[3], campo(ref, "NATUREZA_VOLUME"));
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            // Kept for blocoTrocaNota, which runs when the row that supplied it is no longer
            // current.
            destinoImpresso = campo(ref, "DESTINO");
            ++linha;
            // Leaves the last K rows of the page to the observation. With N 15 and K 2, the slices
            // start once 13 items are printed and take the two remaining rows, so the next item
            // finds the page full and goes to a new one.
            if (L.Origem == Itens::ConsultaPropria && K > 0 && linha - P == N - K) {
                while (O.size() > 1)
                    fatia();
                // The slices have used up O, so it is built again for the next page or for
                // finalNimbrel.
                montaObservacao();
            }
            R->Next();
            ref->VerificaConsignatarioDestinoDiversos();
        }

        if (L.Origem == Itens::ConsultaPropria)
            finalNimbrel();
        else
            finalMemo();
        // Comes after the observation, which may itself have moved to a new page; this closes
        // whichever page is the last.
        rodape(false);
    }

private:
    void imp(int l, int c, const QString &t, TFonte f = comp17) { ref->RDprint2->ImpF(l, c, t, f, clNone); }

    // The totals belong to one page, not to the guide. A page that holds only observation lines
    // therefore closes with totals of zero.
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    // The footer of the current page has to be printed before this call, since afterwards both the
    // page and its totals are gone.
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
        // Reading the selected orders moves the grid's dataset, so its position is noted here and
        // put back at the end. A position of zero or less is not restored.
        const int posicao = Q->RecNo();
        QList<double> pedidos;
        for (int r : ref->DBGrid2->SelectedRows()) {
            // The selected rows count from zero and record numbers from one: grid row 0 is record
            // 1.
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
        if (L.CapturaEdicoes) {
            // A consignee typed in the form wins over the row's; a blank edit falls back to the
            // row.
            consignatario = NaoBranco(F->edit_consignatario) ? F->edit_consignatario->Text() : campo(F, "CONSIGNATARIO");
            // A form date of zero or less means none was given, and today is used.
            data = F->DataEmissao() > 0 ? DataDeDias(F->DataEmissao()) : Hoje();
        } else {
            // The issue date stays unset on this path, so the footers of these layouts must take
            // today's date and not read it.
            consignatario = campo(F, "CONSIGNATARIO");
        }
        // Norte skips this and its footer reads both names from the row.
        if (L.RemetenteNimbrel)
            RemetenteEmbarcadorNimbrel(*F, L.CapturaEdicoes, remetente, embarcador);
    }

    // "*" run, "Obs:" and the memo, in 126-column slices.
    void montaObservacao()
    {
        // A memo of 100 characters gives 126 + 4 + 100 = 230, and (230 + 125) / 126 rounds up to 2
        // rows: the asterisks, then "Obs:" with the text.
        const QString memo = Trim(ref->Memo1->Text());
        // The run is exactly one slice wide, so the first slice is the separator row and "Obs:"
        // opens the second. Changing one width without the other would put the label in the middle
        // of a row.
        O = RepeteTexto(QStringLiteral("*"), 126) + QStringLiteral("Obs:") + memo;
        // Zero for an empty memo, which keeps the item loop from reserving any rows, although O
        // still holds the asterisks and the label.
        K = memo.isEmpty() ? 0 : int((O.size() + 125) / 126);
    }

    void fatia()
    {
        // The last slice is filled with X up to the full width. An empty O becomes a whole row of
        // X, which finalNimbrel uses to fill the page.
        if (O.size() < 126)
            O = O.leftJustified(126, QLatin1Char('X'));
        imp(linha++, 5, ref->RemoveQuebrasLinha(Trim(O.left(126))));
        // Each call takes 126 characters off the front; removing from an already empty text does
        // nothing.
        O.remove(0, 126);
    }

    // Writes what follows the last item of a guide with its own query. An empty memo gets just one
    // asterisk row, and only if the page has room and already holds an item.
    void finalNimbrel()
    {
        const QString memo = Trim(ref->Memo1->Text());
        if (memo.isEmpty() && linha - P < N && linha != P)
            imp(linha++, 5, RepeteCaractere(QLatin1Char('*'), 74), normal);
        // Fills the page to its last row. With 5 items and an observation of 2 slices, rows 6 and
        // 7 of the page take the slices and the other 8 take X. If the item loop has already
        // filled the page, nothing more is written.
        if (linha - P < N)
            while (memo.size() >= 2 && linha - P <= N - 1)
                fatia();
    }

    // Writes the observation for the layouts that use the host's rows or the composition. It
    // changes the memo itself, which is only acceptable inside ExecutaImpressao, where the text is
    // put back.
    void finalMemo()
    {
        TMemo *memo = ref->Memo1;
        const int col = L.ColunaMemo;
        // On a full page an empty memo opens no new page here; there has to be text to print or
        // room left.
        if (memo->Lines()->Count() > 0 || linha - P < N) {
            if (linha - P == N) {
                rodape(false);
                novaPagina();
            }
            // The separator divides items from observation, so it is left out at the top of a
            // page, where no item stands above it.
            if (linha != P)
                imp(linha++, col, RepeteCaractere(QLatin1Char('*'), 74), normal);
        }
        // The memo filled with " X" pairs down to its last kept line (given back after the print).
        if (!L.PreencheSoComTexto || !memo->Text().isEmpty()) {
            memo->SetText(Trim(memo->Text()) + RepeteTexto(QStringLiteral(" X"), L.PreenchimentoX));
            // Lines are dropped from the end, so the fill goes first and the user's text is cut
            // only when it is longer than the kept lines by itself.
            while (memo->Lines()->Count() > L.LinhasMemo)
                memo->Lines()->Delete(memo->Lines()->Count() - 1);
        }
        // For Norte this equals the item rows. SolvaroBeef holds 15 items, so after 12 items and
        // the separator 13 rows are used and the observation starts on a new page.
        const int limite = 12;   // both close the page after 12 observation rows
        // Counts characters from one, hence the - 1 when it is passed to mid.
        int posicao = 1;
        for (int k = 0; k < memo->Lines()->Count(); ++k) {
            // Observation lines never run into the footer: past the limit they go on a new page.
            if (linha - P >= limite) {
                rodape(false);
                novaPagina();
            }
            if (L.Estilo == ObsMemo::Justificada) {
                // The label goes on the first line and again at the top of each page the
                // observation continues on.
                if (k == 0 || linha == P)
                    imp(linha, 9, QStringLiteral("OBS:"), normal);
                imp(linha, 9, QLatin1Char(' ') + JustificaTexto(memo->Lines()->Strings(k), 74), normal);
            } else {
                if (k == 0 || linha == P)
                    imp(linha, 5, QStringLiteral("OBS:"));
                // The positions run 1, 127, 253, 379, 505, so at most five slices, or 630
                // characters, are printed. Later lines still advance the row.
                if (posicao < 631)
                    imp(linha, 9, ref->RemoveQuebrasLinha(Trim(memo->Text().mid(posicao - 1, 126))), normal);
                posicao += 126;
            }
            ++linha;
        }
    }

    // The flag tells a page closed inside the item loop from the other footers; only the Norte
    // footer looks at it.
    void rodape(bool noLaco)
    {
        if (L.RodapeNorte)
            rodapeNorte(noLaco);
        else
            rodapeNimbrel();
    }

    void rodapeNimbrel()
    {
        TF_CertificadoInspecao *F = ref;
        const bool capturaEdicoes = L.CapturaEdicoes;
        // The ticked box counts only for the layout that captures edits, so SolvaroBeef prints the
        // row's values even when it is ticked. Once it counts, the transfer edits replace the
        // values even when they are empty.
        const bool desdobramento = capturaEdicoes && F->CheckBox2->Checked();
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
        // Order of choice for the origin: the transfer edit, then the row's establishment, and
        // only when that is empty the inspection number after "S.I.F ".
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
        const QString vias = CelulaVias(*F, !capturaEdicoes);
        if (!vias.isEmpty())
            imp(37, 74, vias);
        if (capturaEdicoes)
            imp(39, 72, campo(F, "CIDADE"));
        // The captured date exists only for layouts that capture edits; the others take today's.
        const CelulasData d = DataEmCelulas(capturaEdicoes ? data : Hoje(), false);
        imp(39, 98, d.Dia, normal);
        imp(39, 110, d.Mes, normal);
        imp(39, 128, d.Ano, normal);
    }

    // Sender and shipper come from the row here, while the consignee is the one captured from the
    // first row.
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
        // The cell moves to column 24 when a full page of items is closed in the loop and stands
        // at column 30 in the other footers. Without an establishment nothing is printed.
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

    // Closes an invoice while the cursor is already on the first row of the next one. The invoice
    // number, the consignee and the destination therefore come from kept values, and the consignee
    // is renewed only after this call. The totals are those of the page being closed.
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
    const LayoutNimbrel &L;
    // Copied from the layout so that the row arithmetic reads shortly; neither changes during a
    // print.
    int P = 0;
    int N = 0;
    // The next free row. The number of rows used on the page is linha - P.
    int linha = 0;
    // Rows the observation takes, separator included; zero when there is none.
    int K = 0;
    // The part of the observation not yet printed, shortened by one slice at a time.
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

// What a footer cell prints.
enum class Rodape {
    // Some values come in two forms. Embarque can be replaced by the transfer edit and is cut to
    // 21 characters, while EmbarqueDaLinha is the row's text as it is; ViasDigitadas is the raw
    // text of the edit, while Vias goes through CelulaVias.
    Notas, Serie, PesoTotal, QuantidadeTotal, Temperatura, Embarque, EmbarqueDaLinha, Remetente, Marca,
    Consignatario, Origem, Embarcador, Placa, Destino, MeioTransporte, HoraLacre, LacreSif, ViasDigitadas,
    Vias, CidadeEmpresa, CidadeDaLinha, Literal, SifPlanta, Dia, Mes, Ano
};

enum class Fonte { Comp17, Normal, Comp20 };

// One cell of a footer: where it goes, what it shows and in which font. The rows are absolute, so
// they have to stay below the last item row, P + N - 1, of their layout.
struct CelulaRodape {
    int Linha;
    int Coluna;
    Rodape O;
    Fonte Como = Fonte::Comp17;
    // Zero keeps the usual column. DorvaniPara, for example, prints the invoices at column 23, but
    // at 27 when a page is closed among observation lines.
    int ColunaNaObservacao = 0;   // the column in a block closing a page of observation lines
    // Fixed text, or the text before a plant's inspection number. In a Marca cell, a text here
    // also chooses the plant's number over the row's trade name.
    const char *Literal = "";
};

// How sender, shipper and brand are taken: the row's, replaced by a ticked transfer edit that
// holds text; "SIF_EMPRESA - " and the captured value, replaced by the ticked transfer edit; or
// the captured value alone.
enum class RegraRemetente { LinhaComEdicaoPreenchida, SifEmpresa, Capturado };
// The issue date when the form gives none: the first row's DATA_EMISSAO when the billing-date
// query answers (else today); the company's billing date (else today); the first row's.
enum class DataGuia { EmissaoSeHaFaturamento, Faturamento, Emissao };

// Everything in which the layouts of CompactaTemp differ. The constants are filled by position, so
// the order of these fields is part of each table.
struct LayoutTemp {
    // Left empty, the printer object keeps the line pitch it has; the same holds for the number of
    // lines below.
    std::optional<TLinhasPorPolegada> LPP;
    std::optional<int> Linhas;
    int P;
    int N;
    std::array<int, 4> Col;
    // Names of dataset fields: the quantity that is printed and added up, and the text of the last
    // item column.
    const char *CampoQuantidade;
    const char *CampoNatureza;
    bool CapturaEdicoes;
    DataGuia Data;
    bool MemoAparadoNaJuncao;     // the user's memo trimmed before the order's text joins it
    RegraRemetente Remetentes;
    const char *VariavelSif;      // the plant's inspection number: setting and default
    const char *SifPadrao;
    int SeparadorColuna;          // 0: the item description's column
    int SeparadorLargura;
    int ColObsRotulo;
    int ColObsTexto;
    int LarguraObs;
    bool Justifica;               // memo lines justified, else cut
    Fonte FonteObs;
    Fonte FonteRotulo;
    bool AnoCurto;
    int LarguraQuantidadeTotal;
    bool Diversos;                // consignee and destination print "DIVERSOS" when they vary
    bool LacreSoSeHouver;         // no seal-number cell without a seal number
    bool LimpaDiversosAoFim;      // "DIVERSOS" is left undecided for the host's next call
    std::vector<CelulaRodape> Celulas;
};

using R_ = Rodape;
using F_ = Fonte;

// Items take rows 14 to 23 and the footer opens at 24. The form's issue date is not consulted, and
// the transfer edits count only when they hold text.
const LayoutTemp telmuro{
    {}, {}, 14, 10, {6, 70, 90, 110}, "QUANTIDADE", "NATUREZA_VOLUME", false, DataGuia::EmissaoSeHaFaturamento, true,
    RegraRemetente::LinhaComEdicaoPreenchida, "ERP_SIF_TELMURO", "2146", 0, 74, 6, 12, 72, false, F_::Comp17,
    F_::Comp17, true, 9, false, false, false,
    {{24, 25, R_::Notas}, {24, 52, R_::Serie}, {24, 70, R_::PesoTotal}, {24, 90, R_::QuantidadeTotal},
     {24, 110, R_::Temperatura}, {27, 31, R_::Embarque}, {27, 90, R_::Remetente},
     {28, 25, R_::Marca, F_::Comp17, 0, "TELMURO - S.I.F.: "}, {28, 90, R_::Consignatario}, {29, 35, R_::Origem},
     {29, 90, R_::Embarcador}, {30, 50, R_::Placa}, {30, 90, R_::Destino}, {31, 39, R_::HoraLacre},
     {31, 90, R_::LacreSif}, {32, 80, R_::ViasDigitadas}, {35, 33, R_::CidadeEmpresa, F_::Normal},
     {35, 88, R_::Dia, F_::Normal}, {35, 99, R_::Mes, F_::Normal}, {35, 126, R_::Ano, F_::Normal}}};
// Items take rows 15 to 24 and the footer opens at 25.
const LayoutTemp dorvani{
    {}, {}, 15, 10, {6, 70, 90, 110}, "QUANTIDADE", "NATUREZA_VOLUME", true, DataGuia::Emissao, true,
    RegraRemetente::SifEmpresa, "", "", 0, 74, 6, 12, 72, true, F_::Comp17, F_::Comp17, true, 9, false, false, false,
    {{25, 22, R_::Notas}, {25, 52, R_::Serie}, {25, 70, R_::PesoTotal}, {25, 90, R_::QuantidadeTotal},
     {25, 110, R_::Temperatura}, {27, 90, R_::Remetente}, {28, 25, R_::Marca}, {28, 90, R_::Consignatario},
     {29, 35, R_::Origem}, {29, 90, R_::Embarcador}, {30, 50, R_::Placa}, {30, 90, R_::Destino},
     {31, 35, R_::HoraLacre}, {31, 90, R_::LacreSif}, {35, 54, R_::Embarque, F_::Normal},
     {35, 91, R_::Dia, F_::Normal}, {35, 103, R_::Mes, F_::Normal}, {35, 132, R_::Ano, F_::Normal}}};
// Items take rows 15 to 28 and the footer opens at 30. There are no brand, origin or embarkation
// cells.
const LayoutTemp dorvaniPara{
    {}, {}, 15, 14, {4, 66, 85, 108}, "QUANTIDADE", "NATUREZA_VOLUME", true, DataGuia::Emissao, true,
    RegraRemetente::SifEmpresa, "", "", 0, 74, 4, 10, 72, true, F_::Normal, F_::Normal, false, 10, false, false,
    false,
    {{30, 23, R_::Notas, F_::Comp17, 27}, {30, 53, R_::Serie, F_::Comp17, 50}, {30, 66, R_::PesoTotal},
     {30, 85, R_::QuantidadeTotal}, {30, 108, R_::Temperatura}, {32, 88, R_::Remetente},
     {33, 88, R_::Consignatario}, {34, 90, R_::Embarcador}, {35, 50, R_::Placa}, {35, 88, R_::Destino},
     {36, 35, R_::HoraLacre}, {36, 88, R_::LacreSif}, {40, 75, R_::Dia, F_::Normal},
     {40, 98, R_::Mes, F_::Normal}, {40, 125, R_::Ano, F_::Normal}}};
// Items take rows 19 to 37 and the footer opens at 39, which needs the line pitch and the 68 lines
// set by this table. The quantity column shows and adds up NUMERO_VOLUMES.
const LayoutTemp ulvedra{
    Oito, 68, 19, 19, {4, 73, 95, 115}, "NUMERO_VOLUMES", "EMBALAGEM", true, DataGuia::Faturamento, false,
    RegraRemetente::Capturado, "ERP_SIF_ULVEDRA", "3381", 2, 78, 4, 8, 74, true, F_::Comp17, F_::Comp17, false, 10,
    true, true, true,
    {{39, 19, R_::Notas}, {39, 56, R_::Serie}, {39, 73, R_::PesoTotal}, {39, 95, R_::QuantidadeTotal},
     {42, 23, R_::EmbarqueDaLinha, F_::Comp20}, {42, 84, R_::Remetente, F_::Comp20},
     {44, 23, R_::Literal, F_::Comp20, 0, "ULVEDRA"}, {44, 88, R_::Consignatario, F_::Comp20},
     {46, 33, R_::SifPlanta, F_::Comp20, 0, "S.I.F.: "}, {46, 88, R_::Embarcador, F_::Comp20},
     {48, 26, R_::MeioTransporte, F_::Comp20}, {48, 84, R_::Destino, F_::Comp20},
     {50, 23, R_::HoraLacre, F_::Comp20}, {50, 84, R_::LacreSif, F_::Comp20}, {51, 71, R_::Vias},
     {54, 66, R_::CidadeDaLinha}, {54, 97, R_::Dia}, {54, 107, R_::Mes}, {54, 127, R_::Ano}}};

// Prints a layout described by a LayoutTemp table. Captured values last for the whole print, while
// row and totals start again on each page. A difference between layouts belongs in the table, as
// the methods are shared by all of them.
class CompactaTemp {
public:
    CompactaTemp(TF_CertificadoInspecao *&form, const LayoutTemp &layout)
        : ref(form), L(layout), P(layout.P), N(layout.N), col(layout.Col)
    {
    }

    // Opens no query: Q_Relatorio must already hold the item rows.
    void Executa()
    {
        TF_CertificadoInspecao *F = ref;
        // The geometry has to be set before the first cell. The change outlives this call, and
        // ExecutaImpressao puts the earlier geometry back when the next print starts.
        F->RDprint2->FonteTamanhoPadrao = S17cpp;
        if (L.LPP)
            F->RDprint2->TamanhoQteLPP = *L.LPP;
        if (L.Linhas)
            F->RDprint2->TamanhoQteLinhas = *L.Linhas;
        TQuery *R = F->Q_Relatorio;
        ExigeProdutos(R);
        R->First();
        captura();

        // The order's observation follows the user's in the memo, which the print gives back.
        const QString obs = campo(F, "OBSERVACAO_CERTIFICADO");
        // The text is taken from the first row only, and a blank one leaves the memo alone.
        // Trimming first gives "A B" from "A " and "B"; without it both blanks stay between them.
        if (!Trim(obs).isEmpty())
            F->Memo1->SetText(Trim((L.MemoAparadoNaJuncao ? Trim(F->Memo1->Text()) : F->Memo1->Text()) +
                                   QLatin1Char(' ') + obs));
        imprime();
        if (L.LimpaDiversosAoFim) {
            ref->DiversosVerificado = false;
            ref->ConsignatarioDestinoDiversos = false;
        }
    }

private:
    void imp(int l, int c, const QString &t, TFonte f = comp17) { ref->RDprint2->ImpF(l, c, t, f, clNone); }
    void imp(int l, int c, const QString &t, Fonte f)
    {
        // The casts give the three branches one type, which the conditional expression needs.
        imp(l, c, t, f == Fonte::Normal ? TFonte(normal) : f == Fonte::Comp20 ? TFonte(comp20) : TFonte(comp17));
    }

    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    // The footer goes first, because it prints the totals that are cleared here and must land on
    // the page being left.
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
        // Tells whether the query returned a row, which is not the same as having a date: a row
        // with a null date sets it and still returns an invalid date. One caller looks only at
        // this flag, the other only at the date.
        achou = false;
        auto q = NovaConsulta(QStringList{
            QStringLiteral("SELECT MIRVO_VEN.PKG_NOTA_SAIDA__DATA_FATURAMENTO(:CODIGO_EMPRESA) DATA_FATURAMENTO"),
            QStringLiteral("  FROM DUAL")});
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(Inteiro(ref->Q_Relatorio, QStringLiteral("CODIGO_EMPRESA")));
        // A failing query counts as no date, so the caller falls back to today and the print goes
        // on.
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
        // Sender and shipper stay empty on this path; that footer reads them from the row or the
        // transfer edits, so it must not use the captured ones.
        if (!L.CapturaEdicoes) {
            consignatario = campo(F, "CONSIGNATARIO");
        } else {
            consignatario = NaoBranco(F->edit_consignatario) ? F->edit_consignatario->Text() : campo(F, "CONSIGNATARIO");
            remetente = NaoBranco(F->edit_remetente) ? F->edit_remetente->Text() : campo(F, "REMETENTE");
            embarcador = NaoBranco(F->edit_embarcador) ? F->edit_embarcador->Text() : campo(F, "EMBARCADOR");
        }
        if (L.Data == DataGuia::EmissaoSeHaFaturamento) {
            // The billing-date query decides whether the invoice's issue date is printed.
            bool achou = false;
            // Only the flag matters here. The returned billing date is dropped, and a row with a
            // null date still leads to the invoice's issue date.
            dataFaturamento(achou);
            data = achou && !ref->Q_Relatorio->IsEmpty()
                       ? ref->Q_Relatorio->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime()
                       : Hoje();
        } else if (F->DataEmissao() > 0) {
            // For the other date rules, a date given in the form comes before any lookup.
            data = DataDeDias(F->DataEmissao());
        } else if (L.Data == DataGuia::Faturamento) {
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
        const QString campoQuantidade = QString::fromLatin1(L.CampoQuantidade);
        linha = P;
        zeraTotais();
        while (!R->Eof()) {
            // A page that is exactly full after the last item is not broken here, so no page
            // without items follows unless the memo needs one.
            if (linha - P == N)
                quebra(false);
            const double quantidade = Numero(R, campoQuantidade);
            imp(linha, col[0], campo(ref, "DESCRICAO"));
            imp(linha, col[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
            imp(linha, col[2], CelulaQuantidade(quantidade, 9));
            imp(linha, col[3], campo(ref, L.CampoNatureza));
            totalQuantidade += quantidade;
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ++linha;
            ref->VerificaConsignatarioDestinoDiversos();
        }

        TMemo *memo = ref->Memo1;
        // With an empty memo and a full page there is nothing to add, and the page only gets its
        // last footer.
        if (memo->Lines()->Count() > 0 || linha - P < N) {
            if (linha - P == N)
                quebra(false);
            // Takes one row of the page. With N 10 and 9 items it uses the last one, and the first
            // memo line then breaks the page in the loop below.
            if (linha != P)
                imp(linha++, L.SeparadorColuna > 0 ? L.SeparadorColuna : col[0],
                    RepeteCaractere(QLatin1Char('*'), L.SeparadorLargura), normal);
        }
        for (int k = 0; k < memo->Lines()->Count(); ++k) {
            // Passes true, so the page is closed with the cells' observation columns, even if
            // items stand above the memo lines.
            if (linha - P == N)
                quebra(true);
            const QString texto = memo->Lines()->Strings(k);
            if (k == 0 || linha == P)
                imp(linha, L.ColObsRotulo, QStringLiteral("OBS:"), L.FonteRotulo);
            // Without justification, anything beyond LarguraObs characters of a memo line is not
            // printed.
            imp(linha, L.ColObsTexto,
                QLatin1Char(' ') + (L.Justifica ? JustificaTexto(texto, L.LarguraObs) : texto.left(L.LarguraObs)),
                L.FonteObs);
            ++linha;
        }
        // Uses the normal columns, even when the last page holds nothing but observation lines.
        rodape(false);
    }

    // The text of a footer cell; nullopt when the cell is not printed.
    std::optional<QString> valor(const CelulaRodape &c)
    {
        TF_CertificadoInspecao *F = ref;
        const bool marcado = F->CheckBox2->Checked();
        // Only Telmuro's rule ignores a ticked but empty edit; for the others the tick alone
        // replaces the value, even with nothing.
        const bool soPreenchido = L.Remetentes == RegraRemetente::LinhaComEdicaoPreenchida;
        // A ticked transfer edit replaces the value (for some plants only when it holds text).
        auto desdobra = [&](TEdit *e) { return marcado && (!soPreenchido || Preenchido(e)); };
        // Read again for each cell, so a footer in the middle of the print shows the decision as
        // it stands by then.
        const bool diversos = L.Diversos && F->ConsignatarioDestinoDiversos;
        const QString sifEmpresa = campo(F, "SIF_EMPRESA") + QStringLiteral(" - ");
        switch (c.O) {
        case Rodape::Notas: return campo(F, "NOTAS");
        case Rodape::Serie: return F->edSerie->Text();
        case Rodape::PesoTotal: return CelulaPeso(totalPeso, 15);
        case Rodape::QuantidadeTotal:
            return CelulaQuantidade(totalQuantidade, L.LarguraQuantidadeTotal);
        case Rodape::Temperatura: return QStringLiteral("Temp.: ") + CelulaTemperatura(*F);
        case Rodape::Embarque:
            return (desdobra(F->edtPontoEmbarque) ? F->edtPontoEmbarque->Text() : campo(F, "PONTO_EMBARQUE")).left(21);
        case Rodape::EmbarqueDaLinha: return campo(F, "PONTO_EMBARQUE");
        case Rodape::Remetente:
            switch (L.Remetentes) {
            case RegraRemetente::LinhaComEdicaoPreenchida:
                return desdobra(F->edtRemetente) ? F->edtRemetente->Text() : campo(F, "REMETENTE");
            // The captured name comes with the company's inspection number in front, as "number -
            // name"; a ticked transfer edit replaces both parts.
            case RegraRemetente::SifEmpresa: return marcado ? F->edtRemetente->Text() : sifEmpresa + remetente;
            case RegraRemetente::Capturado: return remetente;
            }
            return std::nullopt;
        case Rodape::Embarcador:
            switch (L.Remetentes) {
            case RegraRemetente::LinhaComEdicaoPreenchida:
                return desdobra(F->edtEmbarcador) ? F->edtEmbarcador->Text() : campo(F, "EMBARCADOR");
            case RegraRemetente::SifEmpresa: return marcado ? F->edtEmbarcador->Text() : sifEmpresa + embarcador;
            case RegraRemetente::Capturado: return embarcador;
            }
            return std::nullopt;
        case Rodape::Marca:
            // Order of choice for the brand: the transfer edit, the layout's fixed text with the
            // plant's number, then the row's trade name with its own inspection number.
            if (desdobra(F->edtMarca))
                return F->edtMarca->Text();
            if (*c.Literal)
                return QString::fromUtf8(c.Literal) + sifPlanta(L.VariavelSif, L.SifPadrao);
            return campo(F, "NOME_FANTASIA") + QStringLiteral(" - S.I.F.: ") + campo(F, "SIF_EMPRESA");
        case Rodape::Consignatario: return diversos ? QStringLiteral("DIVERSOS") : consignatario;
        case Rodape::Origem:
            return desdobra(F->edtEstabelecimentoOrigem) ? F->edtEstabelecimentoOrigem->Text()
                                                         : campo(F, "ESTABELECIMENTO_ORIGEM");
        case Rodape::Placa: return campo(F, "PLACA_VEICULO");
        case Rodape::Destino: return diversos ? QStringLiteral("DIVERSOS") : campo(F, "DESTINO");
        case Rodape::MeioTransporte: return campo(F, "MEIO_TRANSPORTE");
        case Rodape::HoraLacre: {
            const QString hora = CelulaHoraLacre(*F);
            // An empty time leaves the cell out altogether instead of printing an empty text.
            return hora.isEmpty() ? std::nullopt : std::optional<QString>(hora);
        }
        case Rodape::LacreSif:
            if (L.LacreSoSeHouver && campo(F, "NUMERO_LACRE").isEmpty())
                return std::nullopt;
            return campo(F, "NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + campo(F, "SIF");
        case Rodape::ViasDigitadas: return F->edVias->Text();
        case Rodape::Vias: return CelulaVias(*F, true);
        case Rodape::CidadeEmpresa: return PreencheEsquerda(Texto(F->Q_Empresa, QStringLiteral("CIDADE")), 30);
        case Rodape::CidadeDaLinha: return campo(F, "CIDADE").left(20);
        case Rodape::Literal: return QString::fromUtf8(c.Literal);
        case Rodape::SifPlanta: return QString::fromUtf8(c.Literal) + sifPlanta(L.VariavelSif, L.SifPadrao);
        case Rodape::Dia: return DataEmCelulas(data, L.AnoCurto).Dia;
        case Rodape::Mes: return DataEmCelulas(data, L.AnoCurto).Mes;
        case Rodape::Ano: return DataEmCelulas(data, L.AnoCurto).Ano;
        }
        // Reached only by a value outside the enumeration, since the cases above all return.
        return std::nullopt;
    }

    // Prints the cells in the order of the table and skips those without a value. The totals must
    // still be those of the page, so it runs before they are cleared.
    void rodape(bool noLacoObservacao)
    {
        for (const CelulaRodape &c : L.Celulas)
            if (const std::optional<QString> texto = valor(c))
                imp(c.Linha, noLacoObservacao && c.ColunaNaObservacao > 0 ? c.ColunaNaObservacao : c.Coluna, *texto,
                    c.Como);
    }

    TF_CertificadoInspecao *&ref;
    const LayoutTemp &L;
    int P = 0;
    int N = 0;
    std::array<int, 4> col{};
    int linha = 0;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString remetente;
    QString embarcador;
    // The date for the footer, fixed once in captura, so that all pages carry the same one.
    QDateTime data;
};

}  // namespace

// The list of orders under key 0 must be in place, as this layout reads it without writing it.
void ImprimeGuiaTransitoNimbrel(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaNimbrel(F, nimbrel).Executa(); }); }

// Needs Q_Relatorio open on the rows to print.
void ImprimeGuiaTransitoNimbrelNorte(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaNimbrel(F, nimbrelNorte).Executa(); }); }

// Rewrites the list under key 0 from the grid's selection; a failed print takes that back with its
// transaction.
void ImprimeGuiaTransitoSolvaroBeef(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaNimbrel(F, solvaroBeef).Executa(); }); }

// This and the layouts below print the rows found open in Q_Relatorio, and leave RDprint2 with
// their own font size until the next print.
void ImprimeGuiaTransitoTelmuro(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, telmuro).Executa(); }); }

void ImprimeGuiaTransitoDorvani(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, dorvani).Executa(); }); }

void ImprimeGuiaTransitoDorvaniPara(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, dorvaniPara).Executa(); }); }

void ImprimeGuiaTransitoUlvedra(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CompactaTemp(F, ulvedra).Executa(); }); }
