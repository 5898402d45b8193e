/*
 * Prints a whole transit guide through RDprint1: an item area of fixed height, the certificate
 * observation at its foot, and eight footer rows at fixed positions. One class serves four guides,
 * whose differences sit in a table of rows, columns and switches. A run first settles whether the
 * order is edible, which selects the row set, then captures the first row's data, prints the items
 * while adding up page totals, stamps them and prints the closing footer. The steps share the
 * form, the current row of Q_Relatorio and the page totals, so their order matters.
 */
#include "GuiaCompleta.h"

#include "../certificates/CertificadoComum.h"
#include "../certificates/ImpressaoProtegida.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

#include <array>
#include <memory>

using namespace certificado;

namespace {

enum class Guia { Quenari, QuenariOstreva, QuenariCaldeo, Pelgato };

// Columns of the footer cells, in the order: notes, series, weight total, quantity total,
// temperature, boarding point, sender, brand, consignee, origin, shipper, vehicle (inedible),
// vehicle (edible), destination, seal time, seal number, copies, place, day, month, year.
enum Celula {
    // The values index Layout::C, so each column list in layoutDe must keep this order; cTotal
    // stays last because it sizes the array. A list that is one value short still compiles and
    // leaves 0 in the last column.
    cNotas, cSerie, cPeso, cQuantidade, cTemperatura, cEmbarque, cRemetente, cMarca, cConsignatario,
    cOrigem, cEmbarcador, cVeiculoNaoComestivel, cVeiculoComestivel, cDestino, cHora, cLacre, cVias,
    cLocal, cDia, cMes, cAno, cTotal
};

// Rows and columns of one guide. F is the first item row and each N the height of the item area,
// so F + N must not pass the first footer row: Quenari edible has 17 + 18 = 35, with its footer
// starting at 36.
struct Layout {
    Guia Qual;
    int F;
    int NNaoComestivel;
    int NComestivel;
    int W;                            // observation slice width and fill-line length
    std::array<int, 8> RowsNaoComestivel;
    std::array<int, 8> RowsComestivel;
    std::array<int, 4> Item;          // description, weight, quantity, nature of volume
    std::array<int, cTotal> C;
    QString CampoPlaca;
    bool DataDaLinha;                 // issue date default: DATA_EMISSAO of the first row
    bool AnoDeslocado;                // edible final footer: year at 148 under IMPRIME_DADOS_CERTIFICADO
    QString Marcador;                 // marker of the edible check and the stamp
    bool GeometriaPropria = false;    // 48 lines of 136 columns, eight to the inch, 17 cpi
};

// The initialisers are positional and follow the field order of Layout. Pelgato alone supplies the
// last value, GeometriaPropria; the others keep its default of false.
Layout layoutDe(Guia g)
{
    switch (g) {
    case Guia::Quenari:
        return {g, 17, 17, 18, 120, {35, 37, 39, 42, 44, 46, 48, 50}, {36, 38, 40, 42, 44, 47, 49, 51},
                {8, 80, 103, 122},
                {30, 60, 80, 103, 122, 37, 107, 37, 107, 49, 107, 36, 37, 107, 49, 107, 104, 64, 101, 115, 150},
                QStringLiteral("PLACAS"), false, true, QString()};
    case Guia::QuenariOstreva:
        return {g, 17, 12, 12, 120, {29, 33, 35, 37, 39, 41, 43, 47}, {29, 33, 35, 37, 39, 41, 43, 47},
                {8, 85, 106, 130},
                {30, 60, 85, 106, 132, 37, 107, 37, 107, 40, 107, 37, 34, 107, 49, 107, 85, 64, 101, 117, 150},
                QStringLiteral("PLACA_VEICULO"), false, true, QString()};
    case Guia::QuenariCaldeo:
        return {g, 16, 18, 18, 120, {35, 37, 39, 41, 43, 45, 47, 50}, {35, 37, 39, 41, 43, 45, 47, 50},
                {8, 80, 103, 122},
                {30, 60, 80, 103, 122, 37, 106, 37, 106, 49, 106, 36, 36, 106, 49, 106, 99, 64, 101, 115, 150},
                QStringLiteral("PLACAS"), false, true, QStringLiteral("/*PRG# 8273*/")};
    case Guia::Pelgato:
        return {g, 17, 14, 14, 131, {33, 36, 38, 40, 42, 44, 46, 49}, {33, 36, 38, 40, 42, 44, 46, 49},
                {8, 75, 93, 115},
                {25, 48, 75, 93, 122, 29, 90, 29, 90, 39, 90, 32, 32, 90, 49, 90, 88, 40, 80, 90, 130},
                QStringLiteral("PLACAS"), true, false, QString(), true};
    }
    // Reached only with a value outside the four enumerators, which then prints with the Quenari
    // layout.
    return layoutDe(Guia::Quenari);
}

// The edible check of one order, with the layout's marker right after SELECT.
bool produtoComestivel(int sequencialPedido, const QString &marcador)
{
    // The marker goes in by overwriting the first six characters, so the shared SQL has to begin
    // exactly with SELECT, with no blank or comment before it.
    QString sql = SqlProdutoComestivelPedido();
    if (!marcador.isEmpty())
        sql.replace(0, 6, QStringLiteral("SELECT ") + marcador);
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsInteger(sequencialPedido);
    q->Open();
    // An order without products stops here, before any line is printed or any item stamped.
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há produtos para imprimir!"), mtError, mbOK);
        Abort();
    }
    return q->FieldByName(QStringLiteral("COMESTIVEL"))->AsFloat() == 1.0;
}

// One print of one guide. Executa must run first: it sets N, rows and the captured texts that the
// private methods rely on.
class Completa {
public:
    Completa(TF_CertificadoInspecao *&form, Guia g) : ref(form), L(layoutDe(g)) {}

    void Executa()
    {
        TF_CertificadoInspecao &F = *ref;
        TQuery *R = F.Q_Relatorio;
        if (L.GeometriaPropria) {
            F.RDprint1->TamanhoQteLPP = Oito;
            F.RDprint1->TamanhoQteLinhas = 48;
            F.RDprint1->TamanhoQteColunas = 136;
            F.RDprint1->FonteTamanhoPadrao = S17cpp;
        }
        // The check takes the order of the row the dataset stands on at entry.
        comestivel = produtoComestivel(Inteiro(R, QStringLiteral("SEQUENCIAL_PEDIDO")), L.Marcador);
        // Height and footer rows are chosen by the same flag and must stay paired, or items could
        // run into the footer.
        N = comestivel ? L.NComestivel : L.NNaoComestivel;
        rows = comestivel ? L.RowsComestivel : L.RowsNaoComestivel;
        const int P = L.F;
        int linha = P;
        int c = 0;
        zeraTotais();

        R->First();
        capturaPrimeiraLinha();
        // This first-row text fixes how many lines are reserved for the observation in the whole
        // print.
        QString O = observacao();
        // Rounds up to whole slices: with W = 120, 121 characters give (121 + 119) / 120 = 2
        // lines, and an empty text gives 0.
        const int B = int((O.size() + L.W - 1) / L.W);
        // Last row above the observation. Quenari edible with B = 2 gives 17 + 18 - 1 - 2 = 32,
        // leaving rows 33 and 34 for the text.
        const int E = P + N - 1 - B;

        // Every product printed is stamped, in one statement after the item loop.
        QStringList itens;
        bool observacaoAntecipada = false;
        while (!R->Eof()) {
            ++c;
            const QString item = ItemLoteEntrada(R);
            if (!itens.contains(item))
                itens << item;
            // The break waits until another item needs a row, so a page that is exactly full does
            // not open an empty one. c counts over all pages and is never reset; with N = 18 and B
            // = 2, item 17 finds linha at 35 and starts the second page.
            if (c + B > N && linha == P + N) {
                rodape(false);
                linha = P;
                ref->RDprint1->Novapagina();
                // Must follow the footer, which prints the totals of the page just ended.
                zeraTotais();
            }
            imprimeItem(linha);
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ++linha;
            ref->VerificaConsignatarioDestinoDiversos();
            // True at most once, as c only grows. With N = 18 and B = 2, item 16 has just filled
            // row 32, so the text takes rows 33 and 34 whether or not more items follow. The
            // slices consume O, leaving it empty for later pages.
            if (c == N - B && !O.isEmpty()) {
                for (int k = 0; k < B; ++k)
                    fatiaObservacao(linha++, O);
                observacaoAntecipada = true;
            }
        }
        AtualizaLoteEntradaItens(F.TipoDocumento(), F.NumeroDocumento, itens, L.Marcador, L.Marcador);

        // When the count equals N - B the page is already complete, either with its observation
        // or, if there is none, with items down to the last row.
        if (c != N - B) {
            // The last page carries the observation, built from the last item row, unless it
            // was already printed below item N - B of the first page.
            if (!observacaoAntecipada)
                O = observacao();
            // Completes the page. Five items on Quenari edible with B = 2 leave linha at 22: rows
            // 22 to 32 get fill lines, rows 33 and 34 the slices, and the loop ends at 35.
            while (!O.isEmpty() || linha < P + N) {
                if (linha == P + N) {
                    rodape(false);
                    linha = P;
                    ref->RDprint1->Novapagina();
                    zeraTotais();
                }
                if (linha < P + N && linha <= E)
                    imp(linha++, L.Item[0], RepeteCaractere(QLatin1Char('x'), L.W));
                // Once O is used up, the reserved rows that remain are still passed through with
                // blank text, so linha reaches the end of the area.
                if (linha > E && linha < P + N)
                    fatiaObservacao(linha++, O);
            }
        }
        rodape(true);
    }

private:
    void imp(int linha, int coluna, const QString &texto)
    {
        ref->RDprint1->ImpF(linha, coluna, texto, comp17, clNone);
    }

    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    void imprimeItem(int linha)
    {
        TQuery *R = ref->Q_Relatorio;
        imp(linha, L.Item[0], Texto(R, QStringLiteral("DESCRICAO")));
        imp(linha, L.Item[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
        imp(linha, L.Item[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), 10));
        imp(linha, L.Item[3], Texto(R, QStringLiteral("NATUREZA_VOLUME")));
    }

    // Needs the dataset on its first row. These values are kept because the item loop moves the
    // dataset on, and every page's footer must show the same ones. A filled form field wins over
    // the row.
    void capturaPrimeiraLinha()
    {
        TF_CertificadoInspecao &F = *ref;
        TQuery *R = F.Q_Relatorio;
        consignatario = NaoBranco(F.edit_consignatario) ? F.edit_consignatario->Text()
                                                        : Texto(R, QStringLiteral("CONSIGNATARIO"));
        remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : Texto(R, QStringLiteral("REMETENTE"));
        embarcador = NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text()
                                                  : Texto(R, QStringLiteral("EMBARCADOR"));
        // A date on the form comes first, then the row's date for layouts with DataDaLinha, and
        // today otherwise.
        if (F.DataEmissao() > 0)
            dataEmissao = DataDeDias(F.DataEmissao());
        else if (L.DataDaLinha && !R->IsEmpty())
            dataEmissao = R->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
        else
            dataEmissao = Hoje();
    }

    // Memo1 and the current row's OBSERVACAO_CERTIFICADO, trimmed. The item area has room for
    // eight lines: a longer text is cut there, so that it never spills onto pages of its own.
    QString observacao()
    {
        const QString o = Trim(Trim(ref->Memo1->Text()) + QLatin1Char(' ') +
                               Texto(ref->Q_Relatorio, QStringLiteral("OBSERVACAO_CERTIFICADO")));
        return o.left(8 * L.W);
    }

    // Prints the next W characters and removes them from the caller's text, so successive calls
    // walk through it.
    void fatiaObservacao(int linha, QString &O)
    {
        imp(linha, L.Item[0], ref->RemoveQuebrasLinha(Trim(O.left(L.W))));
        O.remove(0, L.W);
    }

    // Footer rows are numbered from 1 to 8 here, while the array starts at 0.
    int row(int n) const { return rows[n - 1]; }

    // Fields not captured beforehand come from the row the dataset stands on when the footer is
    // printed. The parameter final affects only the year's column.
    void rodape(bool final)
    {
        TF_CertificadoInspecao &F = *ref;
        TQuery *R = F.Q_Relatorio;
        const auto &C = L.C;
        // When checked, boarding point, sender, brand, origin and shipper come from their own form
        // fields, even if those are blank; notes, consignee and destination ignore it.
        const bool desdobramento = F.CheckBox2->Checked();

        imp(row(1), C[cNotas], Preenchido(F.edit_notas) ? F.edit_notas->Text() : Texto(R, QStringLiteral("NOTAS")));
        imp(row(1), C[cSerie], F.edSerie->Text());
        // Same widths and columns as the item cells, so the totals line up beneath them.
        imp(row(1), C[cPeso], CelulaPeso(totalPeso, 15));
        imp(row(1), C[cQuantidade], CelulaQuantidade(totalQuantidade, 10));
        if (F.edGrau1->Text() != QLatin1String("0"))
            imp(row(1), C[cTemperatura], CelulaTemperatura(F));

        imp(row(2), C[cEmbarque], desdobramento ? F.edtPontoEmbarque->Text() : Texto(R, QStringLiteral("PONTO_EMBARQUE")));
        imp(row(2), C[cRemetente], desdobramento ? F.edtRemetente->Text() : remetente);

        imp(row(3), C[cMarca], desdobramento ? F.edtMarca->Text() : Texto(R, QStringLiteral("MARCA")));
        // The form's text outranks DIVERSOS, which outranks the captured consignee; the
        // destination below follows the same order.
        imp(row(3), C[cConsignatario], Preenchido(F.edit_consignatario) ? F.edit_consignatario->Text()
                                       : F.ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                                                        : consignatario);

        QString origem;
        if (desdobramento)
            origem = F.edtEstabelecimentoOrigem->Text();
        else if (!Texto(R, QStringLiteral("ESTABELECIMENTO_ORIGEM")).isEmpty())
            origem = Texto(R, QStringLiteral("ESTABELECIMENTO_ORIGEM"));
        else if (NaoBranco(F.EdtSIF))
            origem = QStringLiteral("SIF - ") + F.EdtSIF->Text();
        else
            origem = QStringLiteral("SIF - ") + Texto(R, QStringLiteral("SIF"));
        imp(row(4), C[cOrigem], origem);
        imp(row(4), C[cEmbarcador], desdobramento ? F.edtEmbarcador->Text() : embarcador);

        imp(row(5), comestivel ? C[cVeiculoComestivel] : C[cVeiculoNaoComestivel],
            QStringLiteral("ROD: ") + Texto(R, L.CampoPlaca));
        imp(row(5), C[cDestino], Preenchido(F.edit_destino) ? F.edit_destino->Text()
                                 : F.ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                                                  : Texto(R, QStringLiteral("DESTINO")));

        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            imp(row(6), C[cHora], hora);
        imp(row(6), C[cLacre], Texto(R, QStringLiteral("NUMERO_LACRE")));

        const QString vias = CelulaVias(F, false);
        if (!vias.isEmpty())
            imp(row(7), C[cVias], vias);

        const CelulasData data = DataEmCelulas(dataEmissao, false);
        imp(row(8), C[cLocal], PreencheEsquerda(Texto(F.Q_Empresa, QStringLiteral("CIDADE")), 30));
        imp(row(8), C[cDia], data.Dia);
        imp(row(8), C[cMes], data.Mes);
        // The query is read only after the three other conditions hold, so other footers do not
        // touch it.
        const bool anoDeslocado = final && comestivel && L.AnoDeslocado &&
                                  Numero(F.Q_Verifica_Imprime_Dados, QStringLiteral("IMPRIME_DADOS_CERTIFICADO")) == 1;
        imp(row(8), anoDeslocado ? 148 : C[cAno], data.Ano);
    }

    TF_CertificadoInspecao *&ref;
    const Layout L;
    bool comestivel = false;
    int N = 0;
    std::array<int, 8> rows{};
    // Totals of the current page only, not of the whole guide.
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString remetente;
    QString embarcador;
    QDateTime dataEmissao;
};

}  // namespace

// The object is built inside the callback, so each run starts with fresh totals and its own
// layout.
void ImprimeGuiaTransitoQuenari(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { Completa(F, Guia::Quenari).Executa(); }); }

void ImprimeGuiaTransitoQuenariOstreva(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { Completa(F, Guia::QuenariOstreva).Executa(); }); }

void ImprimeGuiaTransitoQuenariCaldeo(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { Completa(F, Guia::QuenariCaldeo).Executa(); }); }

void ImprimeGuiaTransitoPelgato(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { Completa(F, Guia::Pelgato).Executa(); }); }
