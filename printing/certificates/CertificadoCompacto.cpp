/*
 * Prints three compact certificates through one loop, with a Layout table entry turning steps on
 * or off. The composition layouts first replace the query of Q_Relatorio, which must be ordered by
 * invoice, because a new certificate starts when NOTAS differs from the previous row. Rows then
 * flow from the dataset to RDprint2 while the row counter, the page totals and the last printed
 * row's values are kept for the closing block. That block must be printed before the totals are
 * zeroed or a new page is asked for.
 */
#include "CertificadoCompacto.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <core/formatting.h>

using namespace certificado;

// The text is built with newline characters because Executa splits it on them into the lines of
// the dataset's SQL. With comObservacao three pieces are added that belong together: the item
// count outside, the observation column inside, and that same column in the GROUP BY.
QString SqlComposicaoCertificado(bool comObservacao)
{
    // One row per product of each invoice, split into the product's certificate components when
    // it has any; consignee, destination and address print "DIVERSOS" when they vary.
    QString sql = QStringLiteral(
        "SELECT TMP.*,\n"
        "       CASE WHEN CONSIGNATARIO_INI = CONSIGNATARIO_FIM THEN CONSIGNATARIO_INI ELSE 'DIVERSOS' END CONSIGNATARIO,\n"
        "       CASE WHEN DESTINO_INI = DESTINO_FIM THEN DESTINO_INI ELSE 'DIVERSOS' END DESTINO,\n"
        "       CASE WHEN ENDERECO_DESTINO_INI = ENDERECO_DESTINO_FIM THEN ENDERECO_DESTINO_INI ELSE 'DIVERSOS' END ENDERECO_DESTINO");
    // Counts result rows, so a product split into three components counts as three. That makes it
    // comparable with itensNota, which goes up by one for each printed row.
    if (comObservacao)
        sql += QStringLiteral(",\n       COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
    // A component quantity that is null or 0 leaves the summed quantity as it is, otherwise it
    // multiplies it: 10 sold with a component quantity of 2 gives 20. A null or 0 percentage keeps
    // the whole weight, so 200 at 30 percent gives 60 and 200 without a percentage stays 200.
    // QUANTIDADE_TOTAL and PESO_TOTAL run over the whole result, not over one invoice or page.
    sql += QStringLiteral(
        "\n  FROM (SELECT COALESCE(C.DESCRICAO, PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO) DESCRICAO,\n"
        "               PROD.ESPECIE_VOLUME NATUREZA_VOLUME,\n"
        "               CONCAT(EMPRESA.CIDADE, ' - ', EMPRESA.UF) PONTO_EMBARQUE,\n"
        "               EMPRESA.CIDADE CIDADE,\n"
        "               CONCAT(EMPRESA.ENDERECO, ' ', EMPRESA.NUMERO) ENDERECO_ORIGEM,\n"
        "               EMPRESA.RAZAO_SOCIAL REMETENTE,\n"
        "               MAX(COALESCE(NOTA.MARCA, ' ')) MARCA,\n"
        "               MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,\n"
        "               MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,\n"
        "               EMPRESA.ESTABELECIMENTO_ORIGEM,\n"
        "               EMPRESA.RAZAO_SOCIAL EMBARCADOR,\n"
        "               CONCAT(SUBSTR(MIRVO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO), 1, 100), ' PLACA: ', ROMANEIO.PLACA_VEICULO) MEIO_TRANSPORTE,\n"
        "               ROMANEIO.PLACA_VEICULO,\n"
        "               MIN(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF)) DESTINO_INI,\n"
        "               MAX(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF)) DESTINO_FIM,\n"
        "               MIN(CONCAT(CLIENTE.ENDERECO, ' ', CLIENTE.NUMERO)) ENDERECO_DESTINO_INI,\n"
        "               MAX(CONCAT(CLIENTE.ENDERECO, ' ', CLIENTE.NUMERO)) ENDERECO_DESTINO_FIM,\n"
        "               TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,\n"
        "               ROMANEIO.NUMERO_LACRE,\n"
        "               NOTA.NOTA_SAIDA NOTAS,\n"
        "               CASE WHEN COALESCE(C.QUANTIDADE, 0) = 0 THEN SUM(ITEM.QUANTIDADE)\n"
        "                    ELSE SUM(ITEM.QUANTIDADE) * C.QUANTIDADE END QUANTIDADE,\n"
        "               CASE WHEN SUM(ITEM.PESO) = 0 THEN 0\n"
        "                    WHEN COALESCE(C.PERCENTUAL, 0) = 0 THEN SUM(ITEM.PESO)\n"
        "                    ELSE (SUM(ITEM.PESO) * C.PERCENTUAL) / 100 END PESO,\n"
        "               COUNT(*) OVER() QUANTIDADE_TOTAL,\n"
        "               SUM(CASE WHEN SUM(ITEM.PESO) = 0 THEN 0\n"
        "                        WHEN COALESCE(C.PERCENTUAL, 0) = 0 THEN SUM(ITEM.PESO)\n"
        "                        ELSE (SUM(ITEM.PESO) * C.PERCENTUAL) / 100 END) OVER() PESO_TOTAL,\n"
        "               NOTA.DATA_EMISSAO,\n"
        "               PROD.SIF,\n"
        "               PROD.CODIGO_PRODUTO,\n"
        "               PED.SEQUENCIAL_PEDIDO");
    if (comObservacao)
        sql += QStringLiteral(",\n               PED.OBSERVACAO_CERTIFICADO");
    // The orders come from the numbers stored under key 0, so that list must be in place before
    // the query is opened. The LEFT JOIN keeps products that have no components, and gives one row
    // per component to those that do.
    sql += QStringLiteral(
        "\n          FROM MIRVO_MAT.NOTA_SAIDA NOTA\n"
        "          JOIN MIRVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE\n"
        "          JOIN MIRVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA\n"
        "          JOIN MIRVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = NOTA.SEQUENCIAL_ROMANEIO\n"
        "          JOIN MIRVO_VEN.ITEM_SAIDA_PRODUTO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA\n"
        "          JOIN MIRVO_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = NOTA.SEQUENCIAL_PEDIDO\n"
        "          JOIN MIRVO_VEN.PRODUTO PROD ON PROD.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO\n"
        "          LEFT JOIN MIRVO_VEN.COMPOSICAO_CERTIFICADO C ON C.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO\n"
        "         WHERE PED.SEQUENCIAL_ROMANEIO = NOTA.SEQUENCIAL_ROMANEIO\n"
        "           AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE=0)\n"
        "           AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')\n"
        "         GROUP BY PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME, PROD.CODIGO_PRODUTO,\n"
        "                  EMPRESA.CIDADE, EMPRESA.UF, EMPRESA.ENDERECO, EMPRESA.NUMERO, EMPRESA.RAZAO_SOCIAL,\n"
        "                  EMPRESA.ESTABELECIMENTO_ORIGEM,\n"
        "                  ROMANEIO.NUMERO_LACRE, ROMANEIO.DATA_SAIDA, ROMANEIO.CODIGO_VEICULO, ROMANEIO.PLACA_VEICULO,\n"
        "                  NOTA.DATA_EMISSAO, NOTA.NOTA_SAIDA, PED.SEQUENCIAL_PEDIDO");
    // The column is selected without an aggregate, so it must be grouped too, or the database
    // rejects the statement.
    if (comObservacao)
        sql += QStringLiteral(", PED.OBSERVACAO_CERTIFICADO");
    // NOTAS has to stay the first sort key: Executa closes a certificate whenever the number
    // changes between two rows, so scattered rows of one invoice would come out as several
    // certificates.
    sql += QStringLiteral(
        ",\n                  PROD.SIF, C.QUANTIDADE, C.PERCENTUAL, C.DESCRICAO) TMP\n"
        " ORDER BY NOTAS, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PEDIDO, QUANTIDADE, PESO");
    return sql;
}

namespace {

// Each plant's choices, one table entry per layout.
struct Layout {
    bool ListaSelecionados;      // key 0 holds the orders selected in DBGrid2
    bool CertificadoPorNota;     // the composition of each invoice, one certificate per invoice
    bool ComObservacaoNaConsulta;   // the composition query carries the order's observation
    bool ObservacaoPorNota;      // the memo and the order's observation closing each invoice
    bool ContinuaAbaixoDoItem;   // "CONTINUA..." on the row after the last item, else on it
    bool ConsignatarioEditado;   // the non-blank consignee edit replaces the row's
    bool RemetenteDaLinha;       // sender REMETENTE of the row, shipper the issuing company
    bool RemetenteComEdicao;     // the sender rule takes the non-blank edits
    bool Desdobramento;          // the transfer split's edits replace sender and shipper
    bool DataDoFormulario;       // issue date from the edit or the server, else today
    // Column of the quantity total on row 24. It is separate from the item column, which is 97 in
    // imprimeItem for all three layouts.
    int ColunaQuantidadeTotal;
};

// The values are matched to the Layout fields by position, so a field inserted in the middle
// shifts the meaning of the later ones in all three entries. This entry has CertificadoPorNota
// off, so it prints the rows Q_Relatorio already holds.
const Layout nimbrel{false, false, false, false, false, false, false, false, true, false, 97};
const Layout nimbrelNorte{true, true, false, false, false, false, true, false, false, false, 96};
const Layout solvaro{false, true, true, true, true, true, false, true, false, true, 97};

const int primeiraLinha = 11;
const int linhaCheia = 23;   // twelve rows from row 11 used

// Holds the state of one print run: the next free row, the totals of the current page and the
// invoice being printed. L is a reference to one of the constant table entries above, so a Layout
// passed here must outlive the object.
class Compacto {
public:
    Compacto(TF_CertificadoInspecao &form, const Layout &layout) : F(form), L(layout), R(form.Q_Relatorio) {}

    void Executa()
    {
        // The selection must be written before the query is opened, since the query reads its
        // orders from key 0.
        if (L.ListaSelecionados)
            listaPedidosSelecionados();
        if (L.CertificadoPorNota) {
            R->Close();
            R->SQL().clear();
            R->SQL() << SqlComposicaoCertificado(L.ComObservacaoNaConsulta).split(QLatin1Char('\n'));
            R->Open();
        }
        ExigeProdutos(R);
        R->First();
        // Needs the dataset on its first row, because the consignee, and in two layouts sender and
        // shipper, are settled from it.
        valoresIniciais();
        if (L.ObservacaoPorNota)
            montaObservacaoSolvaro(true);
        i = primeiraLinha;
        zeraTotais();
        if (L.CertificadoPorNota) {
            // Remembering the first invoice before the loop keeps the first row from being taken
            // for a change of invoice, which would print a closing block with no items.
            notaLembrada = Numero(R, QStringLiteral("NOTAS"));
            decideDiversosDaNota();
        }

        while (!R->Eof()) {
            // Tested before the full-page check on purpose. If an invoice ends exactly on the
            // twelfth row, trocaNota sets i back to 11, so the page is closed as a finished
            // certificate and gets no "CONTINUA...".
            if (L.CertificadoPorNota && Numero(R, QStringLiteral("NOTAS")) != notaLembrada)
                trocaNota();
            // The page is closed when a further item needs room, not when the twelfth is printed,
            // so a document of exactly twelve items does not start an empty page here.
            if (i == linhaCheia) {
                blocoFechamento(false);
                // After twelve items linhaContinua is 23 and ultimaLinhaItem is 22. The row is
                // picked before i is reset, and the text must go out before Novapagina to land on
                // the page it refers to.
                const int continua = L.ContinuaAbaixoDoItem ? linhaContinua : ultimaLinhaItem;
                i = primeiraLinha;
                imp(continua, 124, QStringLiteral("CONTINUA..."));
                F.RDprint2->Novapagina();
                zeraTotais();
            }
            imprimeItem(i);
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            // Saved before Next because a change of invoice is noticed only once the dataset
            // stands on the next invoice's row, when these values can no longer be read from it.
            ultimo = linhaAtual();
            ++i;
            if (L.ObservacaoPorNota) {
                ++itensNota;
                // The observation is due when exactly its own height is left on the page, or after
                // the invoice's last item. With two observation rows the first case comes after
                // the tenth item: i is 21, and 21 - 11 equals 12 - 2.
                if (linhasObservacao > 0 &&
                    (i - primeiraLinha == 12 - linhasObservacao ||
                     Inteiro(R, QStringLiteral("QTDE_ITEM_NOTA")) == itensNota)) {
                    blocoObservacaoSolvaro();
                    // Printing consumes the text, so it is built again for a later page of the
                    // same invoice. The row count stays as it was set at the start of the invoice.
                    montaObservacaoSolvaro(false);
                }
            } else {
                ultimaLinhaItem = i - 1;
            }
            R->Next();
            linhaContinua = i;
            F.VerificaConsignatarioDestinoDiversos();
        }

        if (L.ObservacaoPorNota) {
            // The loop has reached Eof here, so this test and the final closing block depend on
            // the dataset still giving the last row's fields there.
            if (juncaoObservacao().isEmpty() && i != linhaCheia && i != primeiraLinha) {
                imp(i, 9, RepeteCaractere(QLatin1Char('*'), 126));
                ++i;
            }
        } else {
            if (F.Memo1->Lines()->Count() > 0 || i != linhaCheia) {
                // With a full page and memo lines to print, a new page is opened first. That sets
                // i to 11, so the asterisk row below is skipped and the memo starts at the top.
                if (i == linhaCheia)
                    quebraPagina(true);
                if (i != primeiraLinha) {
                    imp(i, 9, RepeteCaractere(QLatin1Char('*'), 73), normal);
                    ++i;
                }
            }
            observacaoTresFatias();
        }
        blocoFechamento(false);
    }

private:
    // The current-row values a closing block prints.
    struct Linha {
        QString Notas;
        QString Remetente;
        QString MeioTransporte;
        QString Destino;
        QString Lacre;
    };

    void imp(int linha, int coluna, const QString &texto, TFonte fonte = comp17)
    {
        F.RDprint2->ImpF(linha, coluna, texto, fonte, clNone);
    }
    QString campo(const QString &nome) { return Texto(R, nome); }
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    // Reads the dataset's current row, so the caller decides by its position which invoice is
    // described. Remetente stays empty unless the layout takes the sender from the row.
    Linha linhaAtual()
    {
        Linha l;
        l.Notas = campo(QStringLiteral("NOTAS"));
        if (L.RemetenteDaLinha)
            l.Remetente = campo(QStringLiteral("REMETENTE"));
        l.MeioTransporte = campo(QStringLiteral("MEIO_TRANSPORTE"));
        l.Destino = campo(QStringLiteral("DESTINO"));
        l.Lacre = campo(QStringLiteral("NUMERO_LACRE"));
        return l;
    }

    void listaPedidosSelecionados()
    {
        LimpaClausulaIn(0);
        TQuery *P = F.Q_Pedidos;
        // Reading the selected orders moves the grid's dataset, so its position is kept and put
        // back at the end. It is restored only when above 0, that is, when there was a current
        // record.
        const int posicao = P->RecNo();
        QList<double> pedidos;
        for (int linha : F.DBGrid2->SelectedRows()) {
            // SelectedRows counts from 0 and RecNo from 1, so grid row 0 is record 1.
            P->SetRecNo(linha + 1);
            pedidos.append(P->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
        }
        GravaClausulaIn(0, pedidos);
        if (posicao > 0)
            P->SetRecNo(posicao);
    }

    void consignatarioDaLinha()
    {
        if (L.ConsignatarioEditado && NaoBranco(F.edit_consignatario))
            consignatario = F.edit_consignatario->Text();
        else
            consignatario = campo(QStringLiteral("CONSIGNATARIO"));
    }

    void valoresIniciais()
    {
        consignatarioDaLinha();
        // This layout takes its sender from each row and its shipper from Q_Empresa when the
        // closing block is printed, and it dates with today, so nothing more has to be prepared.
        if (L.RemetenteDaLinha)
            return;
        RemetenteEmbarcadorNimbrel(F, L.RemetenteComEdicao, remetente, embarcador);
        // A typed date, stored as a day number above 0, wins over the server's date. In layouts
        // without this flag dataImpressao stays null and the closing block uses today instead.
        if (L.DataDoFormulario)
            dataImpressao = F.DataEmissao() > 0 ? DataDeDias(F.DataEmissao()) : DataHoraServidor();
    }

    // Every certificate of a run takes its consignee, closing-block values and observation from
    // its own invoice's rows.
    void trocaNota()
    {
        // Must come first: it still needs the old invoice's totals and notaLembrada, and the
        // dataset already stands on the new invoice's first row.
        blocoFechamento(true);
        i = primeiraLinha;
        F.RDprint2->Novapagina();
        zeraTotais();
        notaLembrada = Numero(R, QStringLiteral("NOTAS"));
        itensNota = 0;
        consignatarioDaLinha();
        decideDiversosDaNota();
        if (L.ObservacaoPorNota)
            montaObservacaoSolvaro(true);
    }

    // One certificate per invoice: "DIVERSOS" when both consignee and destination vary among the
    // rows of that invoice.
    void decideDiversosDaNota()
    {
        // The count test comes first so that a document of one record skips the comparison of the
        // invoice's rows.
        F.ConsignatarioDestinoDiversos =
            F.QuantidadeRegistros > 1 &&
            ConsignatarioEDestinoVariam(R, QStringLiteral("NOTAS"), QVariant(campo(QStringLiteral("NOTAS"))));
        F.DiversosVerificado = true;
    }

    // Used after the item loop, for the memo alone. The totals go back to zero because they cover
    // the items of their own page, and the page opened here receives no more items.
    void quebraPagina(bool extraNorte)
    {
        blocoFechamento(false, extraNorte);
        imp(ultimaLinhaItem, 124, QStringLiteral("CONTINUA..."));
        F.RDprint2->Novapagina();
        i = primeiraLinha;
        zeraTotais();
    }

    void imprimeItem(int linha)
    {
        imp(linha, 9, campo(QStringLiteral("DESCRICAO")));
        imp(linha, 76, CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
        imp(linha, 97, CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), 10));
        imp(linha, 110, campo(QStringLiteral("NATUREZA_VOLUME")));
    }

    void blocoFechamento(bool trocaDeNota, bool extraNorte = false)
    {
        // On a change of invoice the current row belongs to the next one, so the values saved from
        // the last printed row are used. In the other calls the current row serves.
        const Linha l = trocaDeNota ? ultimo : linhaAtual();
        const bool diversos = F.ConsignatarioDestinoDiversos;
        const bool desdobramento = L.Desdobramento && F.CheckBox2->Checked();

        imp(24, 22, trocaDeNota ? NumeroSimples(notaLembrada) : l.Notas);
        imp(24, 52, F.edSerie->Text());
        imp(24, 76, CelulaPeso(totalPeso, 15));
        imp(24, L.ColunaQuantidadeTotal, CelulaQuantidade(totalQuantidade, 10));
        imp(24, 116, CelulaTemperatura(F));
        if (L.RemetenteDaLinha)
            imp(26, 86, l.Remetente);
        else
            imp(26, 86, desdobramento ? F.edtRemetente->Text() : remetente);
        imp(27, 86, diversos ? QStringLiteral("DIVERSOS") : consignatario);
        if (L.RemetenteDaLinha)
            imp(28, 86, Texto(F.Q_Empresa, QStringLiteral("NOME_EMPRESA")));
        else
            imp(28, 86, desdobramento ? F.edtEmbarcador->Text() : embarcador);
        if (extraNorte && L.RemetenteDaLinha)
            imp(28, 30, Texto(F.Q_Empresa, QStringLiteral("NOME_EMPRESA")));
        imp(29, 29, l.MeioTransporte);
        imp(29, 86, diversos ? QStringLiteral("DIVERSOS") : l.Destino);
        // Only the time is wanted, so it is joined to the zero day of the Delphi date scale before
        // formatting. An invalid time prints as midnight.
        imp(30, 30, FormatDateTime(QStringLiteral("tt"),
                                   QDateTime(QDate(1899, 12, 30), F.AdrockDateTimeEdit3->AsTime().isValid()
                                                                      ? F.AdrockDateTimeEdit3->AsTime()
                                                                      : QTime(0, 0))));
        imp(30, 86, l.Lacre);
        imp(31, 61, CelulaVias(F, true));
        const CelulasData data = DataEmCelulas(L.DataDoFormulario ? dataImpressao : Hoje(), true);
        imp(34, 76, data.Dia, normal);
        imp(34, 86, data.Mes, normal);
        imp(34, 126, data.Ano, normal);
    }

    void observacaoTresFatias()
    {
        const QString texto = F.Memo1->Text();
        const int tamanho = int(Trim(texto).size());
        // A third slice holds characters 253 on: a text of 253 characters needs it.
        const int limites[3] = {1, 126, 252};
        // Stops at the first limit the length does not pass. A text of 200 characters passes 1 and
        // 126 but not 252, so it takes two rows; a single character prints nothing, and at most
        // 378 characters are printed.
        for (int k = 0; k < 3; ++k) {
            if (tamanho <= limites[k])
                break;
            if (i == linhaCheia)
                quebraPagina(false);
            imp(i, 9, F.RemoveQuebrasLinha(Trim(texto.mid(k * 126, 126))));
            ++i;
        }
    }

    // Trimming the join makes a blank memo plus a blank order observation come out empty, which is
    // what the callers test to know there is nothing to print.
    QString juncaoObservacao()
    {
        return Trim(F.Memo1->Text() + QLatin1Char(' ') + campo(QStringLiteral("OBSERVACAO_CERTIFICADO")));
    }

    // The observation text from the current row; the line count only at the start of an
    // invoice's certificate.
    void montaObservacaoSolvaro(bool contaLinhas)
    {
        const QString juncao = juncaoObservacao();
        // The 126 asterisks fill the first row exactly, so "Obs:" opens the second. For 100
        // characters the size is 126 + 4 + 100 = 230, and (230 + 125) / 126 gives 2 rows.
        observacao = RepeteTexto(QStringLiteral("*"), 126) + QStringLiteral("Obs:") + juncao;
        if (contaLinhas)
            linhasObservacao = juncao.isEmpty() ? 0 : int((observacao.size() + 125) / 126);
    }

    void blocoObservacaoSolvaro()
    {
        // Goes on after the text has run out until twelve rows are used, printing rows of X. It
        // leaves i at 23 at least, so the next item of the same invoice opens a new page. The text
        // is consumed 126 characters at a time.
        while (observacao.size() > 1 || i - primeiraLinha < 12) {
            if (observacao.size() < 126)
                observacao += RepeteTexto(QStringLiteral("X"), int(126 - observacao.size()));
            imp(i, 9, F.RemoveQuebrasLinha(Trim(observacao.left(126))));
            observacao.remove(0, 126);
            ++i;
        }
    }

    TF_CertificadoInspecao &F;
    const Layout &L;
    TQuery *R;
    int i = primeiraLinha;
    int ultimaLinhaItem = primeiraLinha;
    int linhaContinua = primeiraLinha;
    double totalPeso = 0;
    double totalQuantidade = 0;
    double notaLembrada = 0;
    // Rows printed for the current invoice across its pages; trocaNota zeroes it, while a page
    // break must not.
    int itensNota = 0;
    int linhasObservacao = 0;
    QString observacao;
    QString consignatario;
    QString remetente;
    QString embarcador;
    QDateTime dataImpressao;
    Linha ultimo;
};

// Serves all three layouts. A new Compacto is built for each print, so no totals or invoice number
// pass from one run to the next.
void imprimeNimbrel(TF_CertificadoInspecao *&F, const Layout &layout)
{
    TF_CertificadoInspecao &form = FormularioInformado(F);
    ExecutaImpressao(form, [&] { Compacto(form, layout).Executa(); });
}

}  // namespace

void ImprimeCertificadoSanitarioNimbrel(TF_CertificadoInspecao *&F) { imprimeNimbrel(F, nimbrel); }
void ImprimeCertificadoSanitarioNimbrelNorte(TF_CertificadoInspecao *&F) { imprimeNimbrel(F, nimbrelNorte); }
void ImprimeCertificadoSanitarioSolvaro(TF_CertificadoInspecao *&F) { imprimeNimbrel(F, solvaro); }
