/*
 * Prints the full certificates of six layouts on RDprint1 with one algorithm driven by tables. A
 * layout holds two geometries, for edible and inedible products, and the check made at the start
 * of the run picks one. Item rows come first, then filler rows and the observation, and a block of
 * twenty data cells closes the page. The row counter and page totals are shared by the item and
 * observation loops, so the block must be printed before they are reset. Entry batches are
 * gathered during the item loop and stamped together after it.
 */
#include "CertificadoCompleto.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasTexto.h>
#include <core/exceptions.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

using namespace certificado;

namespace {

// Columns are given before the left margin, which imp adds when it prints.
struct Pos {
    int Linha;
    int Coluna;
};

// Which data block is printed: the page break of the item loop, that of the observation loop,
// or the last page's.
enum class Bloco { QuebraItens, QuebraObservacao, Final };

// A data-block cell that one block prints in another column (the override edits of D9 and D13
// keep theirs).
struct Desvio {
    int Celula;   // 0-based: D1 is 0
    Bloco Quando;
    int Coluna;
};

// Which blocks print today's date instead of the issue date when the company does not print the
// certificate data (IMPRIME_DADOS_CERTIFICADO other than 1).
enum class HojeSemDados { Nunca, Sempre, SoQuebras };

// Geometry of one branch: first item row P, items a page N, margin M, the item columns, the
// positions of the data-block cells D1 to D20 and the blocks' own deviations.
struct Ramo {
    int P;
    int N;
    // Added to every column by imp, so with M at 4 the item description declared at column 8
    // prints at column 12.
    int M;
    std::array<int, 4> Item;
    std::array<Pos, 20> D;
    std::vector<Desvio> Desvios = {};
    HojeSemDados Data = HojeSemDados::Nunca;
};

// Printer geometry a member sets before its first cell.
struct GeometriaImpressora {
    int Linhas;
    int Colunas;
    TLinhasPorPolegada LPP;
    TTamanhoFonte Fonte;
};

enum class Membro { Quenari, QuenariOstreva, QuenariBalquim, QuenariCaldeo, Sirmeta, Olvenca };

struct Layout {
    Membro Qual;
    Ramo Comestivel;
    Ramo NaoComestivel;
    // Applies only when no issue date was typed, since a typed date takes precedence in
    // valoresIniciais.
    bool DataEmissaoDaLinha;   // issue-date default: DATA_EMISSAO of the first row, else today
    QString CampoPlaca;        // D12
    // Cuts both the typed consignee and the start value, but not the word DIVERSOS.
    int LarguraConsignatario;  // D9, 0 = whole text
    QString HoraZero;          // D14 when the seal time is 0
    bool AnoCurto;             // D20 "YY"
    QString MarcadorFor;
    QString MarcadorUpdate;
    // When the memo is not trimmed on its own, its trailing blanks and line breaks stay between it
    // and the order's observation, and count towards the length that decides how many rows are
    // reserved.
    bool MemoAparado;          // Memo1 trimmed on its own before the join
    std::optional<GeometriaImpressora> Geometria = {};
    QString RemetenteFixo = {};             // D7 when there is no transfer split
    bool SifDigitado = true;                // D10 may take EdtSIF
    // Inedible branch: the shipper of the company of the first row (code, name).
    std::vector<std::pair<int, QString>> EmbarcadorPorEmpresa = {};
};

// In the order imprimeItem uses them: description, weight, quantity and kind of package.
constexpr std::array<int, 4> itensComestivel{8, 80, 103, 122};
constexpr std::array<int, 4> itensNaoComestivel{8, 78, 100, 119};

// The position in the array is the cell number minus one, so D17 is element 16. blocoDados
// addresses cells by index, so entries may change their values but not their order.
constexpr std::array<Pos, 20> dQuenariComestivel{{{35, 30}, {35, 60}, {35, 80}, {35, 103}, {35, 122},
                                                  {37, 37}, {37, 106}, {39, 37}, {39, 106}, {41, 49},
                                                  {41, 106}, {43, 36}, {43, 106}, {45, 49}, {45, 106},
                                                  {47, 99}, {50, 64}, {50, 101}, {50, 115}, {50, 150}}};
constexpr std::array<Pos, 20> dQuenariNaoComestivel{{{34, 30}, {34, 60}, {34, 78}, {34, 100}, {34, 120},
                                                     {36, 37}, {36, 106}, {38, 37}, {38, 106}, {40, 49},
                                                     {40, 106}, {42, 36}, {42, 106}, {45, 49}, {45, 106},
                                                     {47, 95}, {49, 62}, {49, 101}, {49, 115}, {49, 150}}};

// Takes the table by value and returns a changed copy, so a branch that differs in one cell can
// reuse another table without altering it. For QuenariOstreva it moves D17 from column 64 to 62 on
// row 47.
constexpr std::array<Pos, 20> comD17(std::array<Pos, 20> d, Pos d17)
{
    d[16] = d17;
    return d;
}
// Does the same for D5. QuenariBalquim's inedible branch applies it first and comD17 to the
// result, which moves D5 from column 132 to 130.
constexpr std::array<Pos, 20> comD5(std::array<Pos, 20> d, Pos d5)
{
    d[4] = d5;
    return d;
}

constexpr std::array<Pos, 20> dOstreva{{{29, 30}, {29, 60}, {29, 85}, {29, 106}, {29, 132},
                                        {33, 37}, {33, 106}, {35, 37}, {35, 106}, {37, 40},
                                        {37, 106}, {39, 34}, {39, 106}, {41, 49}, {41, 106},
                                        {43, 85}, {47, 64}, {47, 101}, {47, 117}, {47, 150}}};
constexpr std::array<Pos, 20> dBalquim{{{38, 30}, {38, 60}, {38, 77}, {38, 100}, {38, 132},
                                        {40, 37}, {40, 110}, {42, 37}, {42, 112}, {44, 40},
                                        {44, 112}, {46, 34}, {46, 112}, {48, 49}, {48, 112},
                                        {50, 90}, {53, 64}, {53, 101}, {53, 117}, {53, 150}}};
constexpr std::array<Pos, 20> dSirmetaComestivel{{{35, 30}, {35, 60}, {35, 80}, {35, 103}, {35, 122},
                                                  {37, 37}, {37, 106}, {39, 37}, {39, 106}, {41, 49},
                                                  {41, 106}, {43, 36}, {43, 106}, {45, 49}, {45, 106},
                                                  {47, 99}, {49, 53}, {49, 92}, {49, 108}, {49, 142}}};
constexpr std::array<Pos, 20> dOlvencaComestivel{{{37, 30}, {37, 60}, {37, 80}, {37, 103}, {37, 122},
                                                  {40, 37}, {40, 106}, {41, 37}, {41, 110}, {43, 49},
                                                  {43, 110}, {44, 36}, {44, 106}, {44, 49}, {45, 106},
                                                  {47, 88}, {53, 64}, {53, 101}, {53, 115}, {53, 150}}};
constexpr std::array<Pos, 20> dOlvencaNaoComestivel{{{36, 30}, {36, 60}, {36, 78}, {36, 100}, {39, 120},
                                                     {39, 37}, {39, 106}, {41, 37}, {41, 106}, {43, 49},
                                                     {43, 106}, {45, 36}, {45, 106}, {45, 49}, {47, 110},
                                                     {50, 88}, {53, 52}, {53, 86}, {53, 105}, {53, 140}}};

const QString marca6111 = QStringLiteral("/*PRG# 6111*/");

// The braces fill Layout and Ramo in the order their fields are declared, and omitted trailing
// fields take their defaults. A new field is therefore best added at the end with a default,
// otherwise the entries below shift.
Layout layoutDe(Membro m)
{
    switch (m) {
    case Membro::Quenari:
        return {m,
                {16, 18, 0, itensComestivel, dQuenariComestivel},
                {19, 14, 0, itensNaoComestivel, dQuenariNaoComestivel},
                true, QStringLiteral("PLACAS"), 0, QString(), false, marca6111, QString(), true};
    case Membro::QuenariOstreva:
        return {m,
                {17, 12, 0, {8, 85, 106, 130}, dOstreva},
                {17, 12, 0, {8, 85, 106, 130}, comD17(dOstreva, {47, 62})},
                false, QStringLiteral("PLACA_VEICULO"), 0, QString(), false, marca6111, QString(), true};
    case Membro::QuenariBalquim:
        // Single blocks move D9, D13 and D15 to column 115.
        return {m,
                {20, 16, 0, {8, 77, 100, 130}, dBalquim, {{12, Bloco::Final, 115}, {14, Bloco::Final, 115}}},
                {20, 16, 0, {8, 77, 100, 130}, comD17(comD5(dBalquim, {38, 130}), {53, 62}),
                 {{8, Bloco::Final, 115}, {14, Bloco::QuebraItens, 115}}},
                false, QStringLiteral("PLACAS"), 36, QStringLiteral("XXXXXX"), true, marca6111,
                QString(), true};
    case Membro::QuenariCaldeo:
        // Both branches are the same, so for this layout the edible check changes no position.
        return {m,
                {16, 18, 0, itensComestivel, dQuenariComestivel},
                {16, 18, 0, itensComestivel, dQuenariComestivel},
                false, QStringLiteral("PLACAS"), 0, QString(), false, QStringLiteral("/*PRG# 8274*/"),
                QStringLiteral("/*PRG# 8274*/"), true};
    // The two branches start on the same row but hold 16 and 14 items. The company table at the
    // end replaces the shipper in the inedible branch only.
    case Membro::Sirmeta:
        return {m,
                {18, 16, 4, itensComestivel, dSirmetaComestivel, {}, HojeSemDados::Sempre},
                {18, 14, 4, itensNaoComestivel, dQuenariNaoComestivel, {}, HojeSemDados::Sempre},
                true, QStringLiteral("PLACAS"), 0, QString(), false, QStringLiteral("/*PRG# 8159*/"),
                QString(), false, {}, QString(), true,
                {{2, QStringLiteral("FRIGORIFICO GORVIEL S/A")}, {6, QStringLiteral("IND. COM. ALIM. NOVA ZIMBRATO LTDA")}}};
    // The one entry that sets the printer's geometry, a fixed sender and the refusal of a typed
    // SIF. Its edible branch takes today's date on page breaks, while the inedible one keeps the
    // default rule.
    case Membro::Olvenca:
        return {m,
                {20, 16, 0, itensComestivel, dOlvencaComestivel, {}, HojeSemDados::SoQuebras},
                {24, 11, 0, itensNaoComestivel, dOlvencaNaoComestivel},
                true, QStringLiteral("PLACA_VEICULO"), 0, QString(), false,
                QStringLiteral("/*PRG# 8165*/"), QString(), false, GeometriaImpressora{57, 155, Oito, S20cpp},
                QStringLiteral("FRIGORIFICO OLVENCA LTDA"), false};
    }
    // Reached only by a value outside the enumeration; it gives the function a result on every
    // path.
    return layoutDe(Membro::Quenari);
}

// One object serves one print. It keeps a reference to the layout but a copy of the chosen branch,
// and its totals belong to the page being filled.
class Impressao {
public:
    Impressao(TF_CertificadoInspecao &form, const Layout &layout) : F(form), L(layout) {}

    void Executa()
    {
        TQuery *R = F.Q_Relatorio;
        // The check takes the order of the row the dataset stands on at entry.
        comestivel = VerificaProdutoComestivelPedido(Inteiro(R, QStringLiteral("SEQUENCIAL_PEDIDO")));
        // Must be set before the first cell is printed, because imp takes the margin from it and
        // blocoDados its positions.
        ramo = comestivel ? L.Comestivel : L.NaoComestivel;
        if (L.Geometria) {
            F.RDprint1->TamanhoQteLinhas = L.Geometria->Linhas;
            F.RDprint1->TamanhoQteColunas = L.Geometria->Colunas;
            F.RDprint1->TamanhoQteLPP = L.Geometria->LPP;
            F.RDprint1->FonteTamanhoPadrao = L.Geometria->Fonte;
        }
        // P is the first item row and N the rows a page holds. i is the next row to print, c the
        // items printed in the whole document, b the rows reserved for the observation and e the
        // last row that may take filler.
        const int P = ramo.P;
        const int N = ramo.N;
        int i = P;
        int c = 0;
        int b = 0;
        int e = P;
        totalPeso = 0;
        totalQuantidade = 0;
        R->First();

        valoresIniciais();
        QString T = observacao();
        const int tamanho = int(T.size());
        // The text size fixes the page plan. With P 16 and N 18, no text gives e = 33 and the
        // filler can reach the last row. A text of 250 characters gives b = (250 + 119) / 120 = 3
        // and e = 30, which leaves rows 31 to 33 for it. Above 960 characters, more than eight
        // rows, nothing is reserved and e stays at P.
        if (tamanho == 0) {
            e = P + N - 1;
        } else if (tamanho <= 960) {
            b = (tamanho + 119) / 120;
            e = P + N - 1 - b;
        }

        // Documents of more than N - b items print the observation once, below item N - b on
        // the first page; it is not built again for the last page.
        bool observacaoAntecipada = false;
        // Every printed row's batches are stamped, all in one statement after the item loop
        // (inside the print's own unit of work, so a failure leaves none of them).
        QStringList itens;
        while (!R->Eof()) {
            ++c;
            const QString item = ItemLoteEntrada(R);
            // Several rows can come from the same entry batch item; keeping one copy of each makes
            // the stamp name it once.
            if (!itens.contains(item))
                itens << item;
            // Checked before printing, so the page closes only when another item is waiting. The
            // dataset already stands on that item, so the fields the block reads from the row come
            // from it, while the totals are still those of the page being closed.
            if (i - P == N) {
                blocoDados(Bloco::QuebraItens);
                i = P;
                F.RDprint1->Novapagina();
                totalPeso = 0;
                totalQuantidade = 0;
            }
            imprimeItem(i);
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ++i;
            F.VerificaConsignatarioDestinoDiversos();
            // c runs over the whole document, so equality with N - b happens once, on the first
            // page. With N 18 and b 3 it comes after item 15: i is 31, the text takes rows 31 to
            // 33, and the next item finds the page full. T is emptied as it prints, which also
            // ends the loop.
            while (!T.isEmpty() && c == N - b && e < i && i < P + N) {
                linhaObservacao(i, T);
                ++i;
                observacaoAntecipada = true;
            }
        }
        AtualizaLoteEntradaItens(F.TipoDocumento(), F.NumeroDocumento, itens, L.MarcadorFor, L.MarcadorUpdate);
        // Builds the text again from the row the dataset now stands on, at the end, whereas b and
        // e were worked out from the first row's text. After exactly N - b items, or once the text
        // is out, this must not run, or the observation would be printed again.
        if (c != N - b && !observacaoAntecipada)
            T = observacao();

        // Runs until the text is used up and the page has its N rows. With P 16, N 18, b 3 and
        // five items, i starts at 21: rows 21 to 30 get filler and rows 31 to 33 the text.
        while (!T.isEmpty() || i - P < N) {
            if (i - P >= N) {
                // Reached when text is left over on a full page. The totals are zeroed after the
                // block, so the continuation page, which has no items, does not repeat them.
                blocoDados(Bloco::QuebraObservacao);
                i = P;
                F.RDprint1->Novapagina();
                totalPeso = 0;
                totalQuantidade = 0;
                if (b > 0)
                    e = P + N - 1 - b;
            }
            if (i - P < N && i <= e) {
                imp(i, 8, RepeteCaractere(QLatin1Char('x'), 120));
                ++i;
            }
            // Tests i after the step above may have advanced it, so the last filler row and the
            // first text row can be printed in the same pass.
            if (e < i && i - P < N) {
                linhaObservacao(i, T);
                ++i;
            }
        }
        blocoDados(Bloco::Final);
    }

private:
    void imp(int linha, int coluna, const QString &texto)
    {
        F.RDprint1->ImpF(linha, ramo.M + coluna, texto, comp17, clNone);
    }
    // Lets a cell be given as a pair, which blocoDados uses to join a cell's fixed row with the
    // column returned by coluna.
    void imp(const Pos &p, const QString &texto) { imp(p.Linha, p.Coluna, texto); }
    QString campo(const QString &nome) { return Texto(F.Q_Relatorio, nome); }

    // Needs the dataset on its first row and the edible check already done. The consignee,
    // shipper, sender and issue date settled here hold for all pages of the document, unlike the
    // cells blocoDados reads from the current row.
    void valoresIniciais()
    {
        consignatario = NaoBranco(F.edit_consignatario) ? F.edit_consignatario->Text()
                                                         : campo(QStringLiteral("CONSIGNATARIO"));
        embarcador = NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text()
                                                   : campo(QStringLiteral("EMBARCADOR"));
        // Placed after the shipper has been chosen, so a company found in the table overrides even
        // a typed shipper. A company that is not listed keeps the value chosen above.
        if (!comestivel) {
            const int empresa = Inteiro(F.Q_Relatorio, QStringLiteral("CODIGO_EMPRESA"));
            for (const auto &[codigo, nome] : L.EmbarcadorPorEmpresa)
                if (codigo == empresa)
                    embarcador = nome;
        }
        // With a fixed sender the member stays empty, since blocoDados then prints the layout's
        // text.
        if (L.RemetenteFixo.isEmpty())
            remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text()
                                                     : campo(QStringLiteral("REMETENTE"));
        // A typed date comes first, then the first row's date or today, depending on the layout.
        // An empty dataset gives a null date instead of reading a field.
        if (F.DataEmissao() > 0)
            dataEmissao = DataDeDias(F.DataEmissao());
        else if (L.DataEmissaoDaLinha)
            dataEmissao = F.Q_Relatorio->IsEmpty()
                              ? QDateTime()
                              : F.Q_Relatorio->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
        else
            dataEmissao = Hoje();
    }

    // Memo1, one blank and the current row's OBSERVACAO_CERTIFICADO, trimmed.
    QString observacao()
    {
        const QString memo = L.MemoAparado ? Trim(F.Memo1->Text()) : F.Memo1->Text();
        return Trim(memo + QLatin1Char(' ') + campo(QStringLiteral("OBSERVACAO_CERTIFICADO")));
    }

    // T is taken by reference and shortened by the 120 characters printed, so the callers' loops
    // advance through the text by calling this again. The slice is trimmed for printing only; the
    // full 120 characters are removed.
    void linhaObservacao(int linha, QString &T)
    {
        imp(linha, 8, F.RemoveQuebrasLinha(Trim(T.left(120))));
        T.remove(0, 120);
    }

    void imprimeItem(int linha)
    {
        TQuery *R = F.Q_Relatorio;
        imp(linha, ramo.Item[0], campo(QStringLiteral("DESCRICAO")));
        imp(linha, ramo.Item[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
        imp(linha, ramo.Item[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), 10));
        imp(linha, ramo.Item[3], campo(QStringLiteral("NATUREZA_VOLUME")));
    }

    QString corta(const QString &texto) const
    {
        return L.LarguraConsignatario > 0 ? texto.left(L.LarguraConsignatario) : texto;
    }

    // The column of data-block cell k in this block: the branch's deviation, if any.
    int coluna(int k, Bloco bloco) const
    {
        // Looks for a deviation matching both the cell and the kind of block. In QuenariBalquim's
        // inedible branch D9 (index 8) prints at column 115 on the last page and at 112 on the
        // others.
        for (const Desvio &d : ramo.Desvios)
            if (d.Celula == k && d.Quando == bloco)
                return d.Coluna;
        return ramo.D[k].Coluna;
    }

    // Closes a page using three sources: the totals of that page, the values settled at the start,
    // and the dataset's current row. After the item loop the dataset is at its end, so the row
    // cells rely on the last row's fields still being readable there.
    void blocoDados(Bloco bloco)
    {
        const auto &D = ramo.D;
        // When the split is checked its edits are printed as they are, without a blank test, so an
        // empty edit leaves its cell empty rather than falling back to the row's value.
        const bool desdobramento = F.CheckBox2->Checked();

        imp(D[0], Preenchido(F.edit_notas) ? F.edit_notas->Text() : campo(QStringLiteral("NOTAS")));
        imp(D[1], F.edSerie->Text());
        imp(D[2], CelulaPeso(totalPeso, 15));
        imp(D[3], CelulaQuantidade(totalQuantidade, 10));
        // A first temperature of exactly "0" is taken as not informed and leaves D5 unprinted.
        if (F.edGrau1->Text() != QLatin1String("0"))
            imp(D[4], CelulaTemperatura(F));
        imp(D[5], desdobramento ? F.edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
        if (desdobramento)
            imp(D[6], F.edtRemetente->Text());
        else if (!L.RemetenteFixo.isEmpty())
            imp(D[6], L.RemetenteFixo);
        else
            imp(D[6], remetente);
        imp(D[7], desdobramento ? F.edtMarca->Text() : campo(QStringLiteral("MARCA")));

        // D9: the override edit wins, then the DIVERSOS decision, then the start value.
        if (Preenchido(F.edit_consignatario)) {
            imp(D[8], corta(F.edit_consignatario->Text()));
        } else {
            imp({D[8].Linha, coluna(8, bloco)}, F.ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS") : corta(consignatario));
        }

        // The first source that applies wins: the split's edit, the row's establishment of origin,
        // the typed SIF if the layout accepts it, and last the row's SIF. The prefix is added only
        // to the two SIF cases.
        QString origem;
        if (desdobramento)
            origem = F.edtEstabelecimentoOrigem->Text();
        else if (!campo(QStringLiteral("ESTABELECIMENTO_ORIGEM")).isEmpty())
            origem = campo(QStringLiteral("ESTABELECIMENTO_ORIGEM"));
        else if (L.SifDigitado && NaoBranco(F.EdtSIF))
            origem = QStringLiteral("SIF - ") + F.EdtSIF->Text();
        else
            origem = QStringLiteral("SIF - ") + campo(QStringLiteral("SIF"));
        imp(D[9], origem);
        imp(D[10], desdobramento ? F.edtEmbarcador->Text() : embarcador);
        imp(D[11], QStringLiteral("ROD: ") + campo(L.CampoPlaca));

        // Follows the order of D9: the typed destination, then DIVERSOS, then the row's value.
        // Only the last two can be moved by a deviation.
        if (Preenchido(F.edit_destino)) {
            imp(D[12], F.edit_destino->Text());
        } else {
            imp({D[12].Linha, coluna(12, bloco)}, F.ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                                  : campo(QStringLiteral("DESTINO")));
        }

        const QString hora = CelulaHoraLacre(F);
        // An empty seal time leaves D14 unprinted, except in a layout that defines a text for it.
        if (!hora.isEmpty())
            imp(D[13], hora);
        else if (!L.HoraZero.isEmpty())
            imp(D[13], L.HoraZero);

        imp({D[14].Linha, coluna(14, bloco)}, campo(QStringLiteral("NUMERO_LACRE")));

        const QString vias = CelulaVias(F, false);
        if (!vias.isEmpty())
            imp(D[15], vias);

        imp(D[16], PreencheEsquerda(Texto(F.Q_Empresa, QStringLiteral("CIDADE")), 30));
        const CelulasData data = DataEmCelulas(dataDoBloco(bloco), L.AnoCurto);
        imp(D[17], data.Dia);
        imp(D[18], data.Mes);
        imp(D[19], data.Ano);
    }

    // Sirmeta, and Olvenca's edible page-closing blocks, print today's date unless the company
    // prints the certificate data (IMPRIME_DADOS_CERTIFICADO 1).
    QDateTime dataDoBloco(Bloco bloco)
    {
        const bool hojeSeNaoImprime =
            ramo.Data == HojeSemDados::Sempre || (ramo.Data == HojeSemDados::SoQuebras && bloco != Bloco::Final);
        // The company's setting is consulted only for blocks that may print today's date; for the
        // others the first condition already settles the result.
        if (hojeSeNaoImprime &&
            Numero(F.Q_Verifica_Imprime_Dados, QStringLiteral("IMPRIME_DADOS_CERTIFICADO")) != 1)
            return Hoje();
        return dataEmissao;
    }

    TF_CertificadoInspecao &F;
    const Layout &L;
    Ramo ramo{};
    bool comestivel = false;
    // Totals of the current page, not of the document: both page breaks zero them once the data
    // block is out.
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString embarcador;
    QString remetente;
    QDateTime dataEmissao;
};

void imprime(TF_CertificadoInspecao *&F, Membro membro)
{
    TF_CertificadoInspecao &form = FormularioInformado(F);
    // The layout is a local here and Impressao keeps only a reference to it, so the printing has
    // to finish inside this call.
    const Layout layout = layoutDe(membro);
    ExecutaImpressao(form, [&] { Impressao(form, layout).Executa(); });
}

}  // namespace

void ImprimeCertificadoSanitarioQuenari(TF_CertificadoInspecao *&F) { imprime(F, Membro::Quenari); }
void ImprimeCertificadoSanitarioQuenariOstreva(TF_CertificadoInspecao *&F) { imprime(F, Membro::QuenariOstreva); }
void ImprimeCertificadoSanitarioQuenariBalquim(TF_CertificadoInspecao *&F) { imprime(F, Membro::QuenariBalquim); }
void ImprimeCertificadoSanitarioQuenariCaldeo(TF_CertificadoInspecao *&F) { imprime(F, Membro::QuenariCaldeo); }
void ImprimeCertificadoSanitarioSirmeta(TF_CertificadoInspecao *&F) { imprime(F, Membro::Sirmeta); }
void ImprimeCertificadoSanitarioOlvenca(TF_CertificadoInspecao *&F) { imprime(F, Membro::Olvenca); }
