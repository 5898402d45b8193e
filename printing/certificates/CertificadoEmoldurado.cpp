/*
 * Prints sanitary certificates in five layouts that share one body engine and differ only in a
 * constant table of rows, columns and switches. Each entry procedure passes its table to
 * imprime(), which runs a fresh Corpo inside ExecutaImpressao. Corpo walks the report query,
 * prints one row per item, then the observation lines, and closes each page with a frame of totals
 * and consignment data. When a page fills, the frame is printed before the page is ejected, and
 * the page totals restart at zero. One layout leaves its frame to a method of the form, which
 * takes the totals from the form's own fields.
 */
#include "CertificadoEmoldurado.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <core/formatting.h>

#include <array>

using namespace certificado;

namespace {

// Body geometry of one branch: first item row, items a page, item columns, width of QUANTIDADE.
struct Geometria {
    // Item rows occupy P to P + N - 1; with P = 15 and N = 10 that is rows 15 to 24, and row 25 is
    // the first one left for the frame.
    int P;
    int N;
    // In print order: DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME.
    std::array<int, 4> Colunas;
    int LarguraQuantidade;
};

// The cells of a nested page frame, counted from its totals row T.
struct MolduraAninhada {
    int AvancoAntes;        // rows the totals row lies below the current row
    int AvancoDepois;       // rows the current row moves after the totals row
    int Notas, Serie, Peso, Quantidade, Temperatura;
    bool BlocoEsquerdo;     // boarding point, brand, origin and transport at T+2..T+5
    int PontoEmbarque, Marca, Origem, Transporte, Hora;
    int Lacre, Remetente, Consignatario, Embarcador, Destino;
    bool Vias;              // the copies cell is printed
    bool SempreVias;        // ... also when 0
    int ViasLinha, ViasColuna;
    bool Local;             // the company's city at T+10
    int DataLinha, Dia, Mes, Ano;
};

// Formulario hands the frame to the form's own method, Fixa prints at absolute rows whatever the
// body used, and Aninhada counts its rows from where the body stopped.
enum class Moldura { Formulario, Fixa, Aninhada };
enum class DataInicial { Nenhuma, Hoje, EdicaoOuHoje };
// Which row "CONTINUA..." goes on: the current row, or the last printed item row (in the item
// loop only, or always).
enum class LinhaContinua { Atual, UltimoItemNoLaco, UltimoItem };

// The constants below fill this struct by position, and MolduraAninhada likewise. A new field
// belongs at the end, or every table must change with it, since two neighbouring integers in the
// wrong order still compile.
struct Layout {
    const char *MarcadorComestivel;   // nullptr: no edible check
    const char *MarcadorCarimbo;
    Geometria Comestivel;
    Geometria NaoComestivel;          // Kelbrin's geometry follows the edible check
    int DeslocamentoMetodoC;          // columns the body moves under "METODO_C"
    // Needed where one item can take two rows, because the row counter may then step over N
    // without ever equalling it.
    bool CheiaAoPassar;               // the page is full when the rows reach or pass N
    bool CapturaEdicoes;              // consignee, sender and shipper from the non-blank edits
    int CorteConsignatario;
    DataInicial Data;
    bool LinhaValidade;               // "Imprime Data de Validade": a validity line under items
    LinhaContinua Continua;
    int ColunaContinua;
    bool ObservacaoEmTresFatias;      // the frame method's three slices of the memo
    bool ObservacaoSoMemo;            // sliced: the memo alone, else general + memo + order's
    const char *Separador;
    int LarguraObservacao;
    int ColunaObservacao;
    Moldura Frame;
    MolduraAninhada AninhadaComestivel;
    MolduraAninhada AninhadaNaoComestivel;
};

constexpr MolduraAninhada semAninhada{};
constexpr MolduraAninhada kelbrinComestivel{0, 0, 22, 55, 72, 92, 109, true, 33, 33, 33, 33, 33, 89, 89, 89, 89, 89,
                                            true, true, 8, 71, true, 10, 94, 107, 130};
constexpr MolduraAninhada kelbrinNaoComestivel{1, 0, 22, 55, 76, 96, 113, false, 33, 33, 33, 33, 33, 89, 89, 89, 89, 89,
                                               false, true, 8, 71, false, 10, 75, 103, 121};
constexpr MolduraAninhada orquim{0, 1, 20, 54, 78, 95, 111, true, 25, 24, 28, 25, 29, 93, 93, 94, 93, 92,
                                 true, false, 7, 61, false, 9, 95, 105, 134};
constexpr MolduraAninhada xovra{1, 1, 25, 55, 75, 95, 120, true, 25, 23, 32, 25, 32, 87, 87, 89, 88, 84,
                                true, false, 7, 64, false, 10, 87, 95, 132};

// Both branches put the totals on the same row although their bodies start apart: edible 15 + 10 +
// 0 = 25, not edible 12 + 12 + 1 = 25. A change to P, N or AvancoAntes has to keep that sum.
const Layout kelbrin{"/*PRG#8641*/", "", {15, 10, {4, 72, 92, 109}, 9}, {12, 12, {4, 76, 96, 113}, 9}, 0,
                     false, false, 0, DataInicial::Hoje, false, LinhaContinua::Atual, 124, false, false, "",
                     132, 4, Moldura::Aninhada, kelbrinComestivel, kelbrinNaoComestivel};
// Without an edible marker only the first geometry is read; the second repeats it. Items fill rows
// 15 to 36, just above the fixed frame that starts at row 38.
const Layout marobi{nullptr, "/*PRG# 6111*/", {15, 22, {7, 93, 113, 130}, 12}, {15, 22, {7, 93, 113, 130}, 12}, 0,
                    true, true, 0, DataInicial::EdicaoOuHoje, true, LinhaContinua::UltimoItemNoLaco, 135, false, true,
                    "", 150, 7, Moldura::Fixa, semAninhada, semAninhada};
// The shift of -10 moves the weight and quantity columns from 98 and 117 to 88 and 107, the same
// column numbers the form's frame uses for its totals under MetodoC.
const Layout fenzolo{nullptr, "/*PRG# 6111*/", {12, 10, {20, 98, 117, 137}, 12}, {12, 10, {20, 98, 117, 137}, 12}, -10,
                     false, false, 0, DataInicial::Nenhuma, false, LinhaContinua::UltimoItem, 140, true, false, "",
                     126, 15, Moldura::Formulario, semAninhada, semAninhada};
// Both branches carry the same geometry and the same frame, so the result of the edible check does
// not change this layout's positions. The same holds for xovraL.
const Layout orquimL{"/*PRG#8936*/", "", {14, 10, {5, 78, 95, 111}, 9}, {14, 10, {5, 78, 95, 111}, 9}, 0,
                     false, true, 0, DataInicial::EdicaoOuHoje, false, LinhaContinua::Atual, 125, false, false, " ",
                     132, 5, Moldura::Aninhada, orquim, orquim};
const Layout xovraL{"/*PRG#8992*/", "", {12, 11, {7, 75, 95, 120}, 9}, {12, 11, {7, 75, 95, 120}, 9}, 0,
                    false, true, 34, DataInicial::EdicaoOuHoje, false, LinhaContinua::Atual, 125, false, false, " ",
                    130, 7, Moldura::Aninhada, xovra, xovra};

// One print run of one layout. The object keeps the row counter, the page totals and the texts
// captured from the first row, so it serves a single call of Executa().
class Corpo {
public:
    Corpo(TF_CertificadoInspecao &form, const Layout &layout)
        : F(form), L(layout), R(form.Q_Relatorio), Pr(form.RDprint1)
    {
    }

    void Executa()
    {
        // Only the value 1 selects the edible branch; any other result takes the other geometry
        // and the other frame. A layout without a marker skips the lookup and uses the edible
        // branch.
        if (L.MarcadorComestivel)
            comestivel = ComestivelDocumento(QString::fromLatin1(L.MarcadorComestivel));
        const Geometria &g = comestivel == 1 || !L.MarcadorComestivel ? L.Comestivel : L.NaoComestivel;
        base = L.DeslocamentoMetodoC != 0 && MetodoC() ? L.DeslocamentoMetodoC : 0;
        P = g.P;
        N = g.N;
        for (int k = 0; k < 4; ++k)
            colunas[k] = base + g.Colunas[k];
        larguraQuantidade = g.LarguraQuantidade;
        aninhada = comestivel == 1 || !L.MarcadorComestivel ? &L.AninhadaComestivel : &L.AninhadaNaoComestivel;

        ExigeProdutos(R);
        // The capture reads the current row, so the query must stand on the first one before it.
        R->First();
        capturaPrimeiraLinha();
        if (!R->IsEmpty())
            AtualizaLoteEntradaDocumento(F.TipoDocumento(), F.NumeroDocumento, QString::fromLatin1(L.MarcadorCarimbo));
        // The row counter i points at the next free row, while ultimaLinha keeps the last row that
        // an item used.
        i = P;
        ultimaLinha = P;
        zeraTotais();
        // Counts the items of the whole certificate and is not reset at a page break, unlike the
        // two totals.
        int itens = 0;
        while (!R->Eof()) {
            // The test comes before the item, not after it. A page filled exactly by the last item
            // therefore causes no break here, and it is left to the observation step to decide
            // whether another page is needed.
            if (paginaCheia())
                quebraPagina(true);
            imprimeItem();
            ++itens;
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ++i;
            // Taken after the increment, so it also covers a validity line that imprimeItem()
            // added below the item.
            ultimaLinha = i - 1;
            // The consignee and destination handed over are those captured on the first row, the
            // same on each pass. They and the totals are set before the check is called, and the
            // query has already moved on by then.
            F.UltimoConsignatario = consignatario;
            F.UltimoDestino = destino;
            F.TotalQuantidade = totalQuantidade;
            F.TotalPeso = totalPeso;
            F.VerificaConsignatarioDestinoDiversos();
        }

        if (L.ObservacaoEmTresFatias)
            observacaoTresFatias(itens);
        else
            observacaoFatiada();
        // Closes the last page; the earlier ones got their frame in quebraPagina().
        moldura();
    }

private:
    void impF(int linha, int coluna, const QString &texto, TFonte fonte = comp17)
    {
        Pr->ImpF(linha, coluna, texto, fonte, clNone);
    }
    QString campo(const QString &nome) { return Texto(R, nome); }
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    // Runs once per certificate, so later pages repeat the texts of the first row. A non-blank
    // edit wins over the query field. The sender and shipper stay empty when CapturaEdicoes is
    // off, and a frame must then read them itself.
    void capturaPrimeiraLinha()
    {
        if (L.CapturaEdicoes && NaoBranco(F.edit_consignatario))
            consignatario = F.edit_consignatario->Text();
        else
            consignatario = campo(QStringLiteral("CONSIGNATARIO"));
        if (L.CorteConsignatario > 0)
            consignatario = consignatario.left(L.CorteConsignatario);
        destino = campo(QStringLiteral("DESTINO"));
        if (L.CapturaEdicoes) {
            remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : campo(QStringLiteral("REMETENTE"));
            embarcador = NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text() : campo(QStringLiteral("EMBARCADOR"));
        }
        // A form date above 0 wins, otherwise today is used. With DataInicial::Nenhuma the date
        // stays null, which suits the Formulario frame because it works out its own date.
        if (L.Data == DataInicial::EdicaoOuHoje)
            dataEmissao = F.DataEmissao() > 0 ? DataDeDias(F.DataEmissao()) : Hoje();
        else if (L.Data == DataInicial::Hoje)
            dataEmissao = Hoje();
    }

    // With P = 15 and N = 22, an item on row 36 with a validity line on row 37 leaves i at 38.
    // Then i - P is 23, which a test for equality with 22 would miss.
    bool paginaCheia() const { return L.CheiaAoPassar ? i - P >= N : i - P == N; }

    void imprimeItem()
    {
        impF(i, colunas[0], campo(QStringLiteral("DESCRICAO")));
        impF(i, colunas[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
        impF(i, colunas[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), larguraQuantidade));
        impF(i, colunas[3], campo(QStringLiteral("NATUREZA_VOLUME")));
        if (L.LinhaValidade && F.CheckBox1->Checked()) {
            const QString validade = Trim(campo(QStringLiteral("producao_validade_produto")));
            if (!validade.isEmpty()) {
                // The validity line takes a row of its own. Executa() adds the item's usual step
                // afterwards, so such an item uses two of the page's rows.
                ++i;
                impF(i, 7, validade + RepeteCaractere(QLatin1Char('*'), int(150 - validade.size())));
            }
        }
    }

    void quebraPagina(bool noLacoItens)
    {
        // The order matters: the frame needs this page's totals and row counter, and "CONTINUA..."
        // must go out before Novapagina() so that it lands on the page being left. Only then may
        // the counter and totals be reset.
        moldura();
        const bool ultimoItem = L.Continua == LinhaContinua::UltimoItem ||
                                (L.Continua == LinhaContinua::UltimoItemNoLaco && noLacoItens);
        impF(ultimoItem ? ultimaLinha : i, base + L.ColunaContinua, QStringLiteral("CONTINUA..."));
        i = P;
        Pr->Novapagina();
        zeraTotais();
    }

    void observacaoFatiada()
    {
        QString texto;
        const int largura = L.LarguraObservacao;
        const int coluna = L.ColunaObservacao;
        if (L.ObservacaoSoMemo) {
            texto = Trim(F.Memo1->Text());
        } else {
            const QString separador = QString::fromLatin1(L.Separador);
            texto = Trim(F.edObsGeral->Text()) + separador + Trim(F.Memo1->Text()) + separador +
                    Trim(F.DBMemo1->Text());
        }
        texto = JuntaLinhas(texto);
        // The separators alone can leave a text of blanks, so the test is made on the trimmed
        // text. The "OBS: " prefix is added before slicing and counts towards the line width.
        if (!Trim(texto).isEmpty())
            texto = QStringLiteral("OBS: ") + texto;
        else
            texto.clear();
        // Each slice is padded with asterisks to the full width. At a width of 132, a joined text
        // of 150 characters becomes 155 with its prefix and prints as 132 characters, then 23
        // characters and 109 asterisks.
        while (!texto.isEmpty()) {
            if (paginaCheia())
                quebraPagina(false);
            QString pedaco = texto.left(largura);
            texto.remove(0, largura);
            pedaco += RepeteCaractere(QLatin1Char('*'), int(largura - pedaco.size()));
            impF(i, coluna, pedaco);
            ++i;
        }
        // Fills the unused rows with asterisks and also brings i to P + N, from which the nested
        // frame counts. With P = 14, N = 10 and three items but no text, rows 17 to 23 are filled
        // and the frame starts at 24.
        while (i - P < N) {
            impF(i, coluna, RepeteCaractere(QLatin1Char('*'), largura));
            ++i;
        }
    }

    // A separator line and up to three slices of the memo, after "FINALIZADO" when the items
    // filled a page.
    void observacaoTresFatias(int itens)
    {
        // This limit is tied to the layout's N of 10: more than 9 items means that at least one
        // page was filled.
        if (itens > 9)
            impF(ultimaLinha, base + L.ColunaContinua, QStringLiteral("FINALIZADO   "));
        // A full page with an empty memo gets neither a break nor a separator, which avoids a page
        // without content.
        if (F.Memo1->Lines()->Count() > 0 || !paginaCheia()) {
            if (paginaCheia())
                quebraPagina(false);
            // Right after a break i equals P, and no separator is wanted at the top of a page.
            if (i != P) {
                impF(i, base + L.ColunaObservacao, RepeteCaractere(QLatin1Char('*'), 89), normal);
                ++i;
            }
        }
        const QString texto = F.Memo1->Text();
        const int tamanho = int(Trim(texto).size());
        const int largura = L.LarguraObservacao;
        // A third slice holds characters 253 on: a text of 253 characters needs it.
        const int limites[3] = {1, largura, 2 * largura};
        // The length decides how many slices are printed. With a width of 126, a memo of 130
        // characters passes the limits 1 and 126 but not 252, giving two lines of 126 and 4
        // characters. The page is checked before each of them.
        for (int k = 0; k < 3 && tamanho > limites[k]; ++k) {
            if (paginaCheia())
                quebraPagina(false);
            impF(i, base + L.ColunaObservacao, F.RemoveQuebrasLinha(Trim(texto.mid(k * largura, largura))));
            ++i;
        }
    }

    // Executa() updates the form's totals only after an item, so after a break they would still
    // hold the sums of the previous page. Handing them over here keeps the form's frame method in
    // step with the page.
    void moldura()
    {
        // The frame prints the totals of its own page, also of a page of observation lines only.
        F.TotalQuantidade = totalQuantidade;
        F.TotalPeso = totalPeso;
        switch (L.Frame) {
        case Moldura::Formulario:
            F.ImprimeMolduraCertificadoFenzolo();
            break;
        case Moldura::Fixa:
            molduraFixa();
            break;
        case Moldura::Aninhada:
            molduraAninhada(*aninhada);
            break;
        }
    }

    void molduraAninhada(const MolduraAninhada &c)
    {
        // Moves i itself, not a copy. This is harmless to the next page because quebraPagina()
        // resets i to P.
        i += c.AvancoAntes;
        const int T = i;
        // When the box is checked, the form's edt fields replace the captured and query texts as
        // they stand, even if blank.
        const bool desdobramento = F.CheckBox2->Checked();
        const bool diversos = F.ConsignatarioDestinoDiversos;

        impF(T, c.Notas, Preenchido(F.edit_notas) ? F.edit_notas->Text() : campo(QStringLiteral("NOTAS")));
        impF(T, c.Serie, F.edSerie->Text());
        impF(T, c.Peso, CelulaPeso(totalPeso, 15));
        impF(T, c.Quantidade, PreencheEsquerda(FormatFloat(QStringLiteral(",0.000"), totalQuantidade), 9));
        impF(T, c.Temperatura, CelulaTemperatura(F));
        // Affects only the row of "CONTINUA..." in layouts that put it on the current row. With a
        // totals row of 24 and an advance of 1, it goes on row 25.
        i += c.AvancoDepois;
        if (c.BlocoEsquerdo) {
            impF(T + 2, c.PontoEmbarque, desdobramento ? F.edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
            impF(T + 3, c.Marca, desdobramento ? F.edtMarca->Text() : campo(QStringLiteral("MARCA")));
            impF(T + 4, c.Origem, desdobramento ? F.edtEstabelecimentoOrigem->Text() : CelulaEstabelecimentoOrigem(F));
            impF(T + 5, c.Transporte, CelulaTransporte(F));
        }
        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            impF(T + 6, c.Hora, hora);
        impF(T + 6, c.Lacre, campo(QStringLiteral("NUMERO_LACRE")));
        // Without its own capture the frame reads the sender and the shipper of the current row.
        const QString rem = L.CapturaEdicoes ? remetente : campo(QStringLiteral("REMETENTE"));
        const QString emb = L.CapturaEdicoes ? embarcador : campo(QStringLiteral("EMBARCADOR"));
        impF(T + 2, c.Remetente, desdobramento ? F.edtRemetente->Text() : rem);
        // Order of choice: the typed consignee, then "DIVERSOS", then the text captured on the
        // first row. The cut is applied again here because the typed text is read straight from
        // the edit.
        QString cons;
        if (Preenchido(F.edit_consignatario))
            cons = L.CorteConsignatario > 0 ? F.edit_consignatario->Text().left(L.CorteConsignatario)
                                            : F.edit_consignatario->Text();
        else
            cons = diversos ? QStringLiteral("DIVERSOS") : consignatario;
        impF(T + 3, c.Consignatario, cons);
        impF(T + 4, c.Embarcador, desdobramento ? F.edtEmbarcador->Text() : emb);
        // Same order as the consignee, but the last choice is the query's current row, not the
        // captured destino.
        impF(T + 5, c.Destino, Preenchido(F.edit_destino) ? F.edit_destino->Text()
                                                          : diversos ? QStringLiteral("DIVERSOS")
                                                                     : campo(QStringLiteral("DESTINO")));
        if (c.Vias) {
            const QString vias = CelulaVias(F, c.SempreVias);
            if (!vias.isEmpty())
                impF(T + c.ViasLinha, c.ViasColuna, vias);
        }
        if (c.Local)
            impF(T + 10, 62, PreencheEsquerda(Texto(F.Q_Empresa, QStringLiteral("CIDADE")) + QLatin1Char(','), 30));
        const CelulasData data = DataEmCelulas(dataEmissao, true);
        impF(T + c.DataLinha, c.Dia, data.Dia, normal);
        impF(T + c.DataLinha, c.Mes, data.Mes, normal);
        impF(T + c.DataLinha, c.Ano, data.Ano, normal);
    }

    // The frame at fixed rows 38 to 51.
    void molduraFixa()
    {
        const bool desdobramento = F.CheckBox2->Checked();
        const bool diversos = F.ConsignatarioDestinoDiversos;
        // None of these rows depend on i, so the body must end above row 38. The sender and
        // shipper are printed from the captured texts, which means a layout with this frame needs
        // CapturaEdicoes.
        impF(38, 20, Preenchido(F.edit_notas) ? F.edit_notas->Text() : campo(QStringLiteral("NOTAS")));
        impF(38, 78, F.edSerie->Text());
        impF(38, 93, CelulaPeso(totalPeso, 15));
        impF(38, 130, CelulaTemperatura(F));
        impF(41, 29, desdobramento ? F.edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
        impF(41, 96, desdobramento ? F.edtRemetente->Text() : remetente);
        impF(42, 28, desdobramento ? F.edtMarca->Text() : campo(QStringLiteral("MARCA")));
        impF(42, 98, Preenchido(F.edit_consignatario) ? F.edit_consignatario->Text()
                     : diversos                        ? QStringLiteral("DIVERSOS")
                                                       : consignatario);
        // Without the box and outside MetodoC the origin cell is left unprinted.
        if (desdobramento)
            impF(43, 35, F.edtEstabelecimentoOrigem->Text());
        else if (MetodoC())
            impF(43, 35, CelulaEstabelecimentoOrigem(F));
        impF(43, 95, desdobramento ? F.edtEmbarcador->Text() : embarcador);
        impF(44, 28, campo(QStringLiteral("MEIO_TRANSPORTE")));
        impF(44, 93, Preenchido(F.edit_destino) ? F.edit_destino->Text()
                     : diversos                  ? QStringLiteral("DIVERSOS")
                                                 : campo(QStringLiteral("DESTINO")));
        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            impF(45, 43, hora);
        impF(46, 25, campo(QStringLiteral("NUMERO_LACRE")));
        const QString vias = CelulaVias(F, false);
        if (!vias.isEmpty())
            impF(47, 94, vias);
        impF(51, 67, PreencheEsquerda(campo(QStringLiteral("CIDADE")), 24), normal);
        const CelulasData data = DataEmCelulas(dataEmissao, false);
        impF(51, 115, data.Dia, normal);
        impF(51, 124, data.Mes, normal);
        impF(51, 152, data.Ano, normal);
    }

    TF_CertificadoInspecao &F;
    // Refers to one of the constants above, which outlive the object; aninhada points into the
    // same table. The query and the printer belong to the form.
    const Layout &L;
    TQuery *R;
    TRDprint *Pr;
    int comestivel = 0;
    const MolduraAninhada *aninhada = nullptr;
    int P = 12;
    int N = 10;
    int base = 0;
    std::array<int, 4> colunas{};
    int larguraQuantidade = 9;
    int i = 12;
    int ultimaLinha = 12;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString consignatario;
    QString destino;
    QString remetente;
    QString embarcador;
    QDateTime dataEmissao;
};

// The Corpo is created inside the callback, so each print starts with clean totals and texts, and
// its whole run takes place under ExecutaImpressao.
void imprime(TF_CertificadoInspecao *&F, const Layout &layout)
{
    TF_CertificadoInspecao &form = FormularioInformado(F);
    ExecutaImpressao(form, [&] { Corpo(form, layout).Executa(); });
}

}  // namespace

// Called by Corpo::moldura() at the end of each page. MetodoC selects between two sets of
// positions and also decides which cells are printed, so a moved cell usually has to be checked in
// both modes.
void TF_CertificadoInspecao::ImprimeMolduraCertificadoFenzolo()
{
    TQuery *R = Q_Relatorio;
    TRDprint *Pr = RDprint1;
    // Added to each column of this frame by the helper below; the item rows in Corpo do not add
    // it.
    const int M = MargemColuna;
    const bool modoC = MetodoC();
    // When set, the company's city and other company data are printed inside the frame; when not,
    // the city goes beside the date at the bottom.
    const bool imprimeDados = Numero(Q_Verifica_Imprime_Dados, QStringLiteral("IMPRIME_DADOS_CERTIFICADO")) == 1;
    const bool desdobramento = CheckBox2->Checked();
    auto imp = [&](int linha, int coluna, const QString &texto, TFonte fonte = comp17) {
        Pr->ImpF(linha, M + coluna, texto, fonte, clNone);
    };
    auto campo = [&](const QString &nome) { return Texto(R, nome); };

    // Every frame prints the totals its body handed over for this page, in both modes.
    TotalQuantidadeAnterior = TotalQuantidade;
    TotalPesoAnterior = TotalPeso;
    if (modoC) {
        imp(22, 80, QStringLiteral("Totais"));
        imp(22, 88, CelulaPeso(TotalPesoAnterior, 15));
        imp(22, 107, CelulaQuantidade(TotalQuantidadeAnterior, 12));
    } else {
        imp(23, 77, CelulaPeso(TotalPesoAnterior, 15));
        imp(23, 97, CelulaQuantidade(TotalQuantidadeAnterior, 10));
    }
    const QString notas = Preenchido(edit_notas) ? edit_notas->Text() : campo(QStringLiteral("NOTAS"));
    imp(23, modoC ? 25 : 30, notas);
    imp(23, modoC ? 75 : 60, edSerie->Text());
    imp(23, modoC ? 129 : 113, CelulaTemperatura(*this));
    if (modoC)
        imp(24, 5, edObsGeral->Text(), expandido);
    else
        imp(25, 15, edObsGeral->Text(), expandido);
    if (modoC) {
        imp(25, 28, desdobramento ? edtPontoEmbarque->Text() : campo(QStringLiteral("PONTO_EMBARQUE")));
        imp(25, 92, desdobramento           ? edtRemetente->Text()
                    : Preenchido(edit_remetente) ? edit_remetente->Text()
                                                 : campo(QStringLiteral("REMETENTE")));
    }
    if (imprimeDados)
        imp(26, 37, Texto(Q_Empresa, QStringLiteral("CIDADE")));
    if (!modoC && imprimeDados)
        imp(26, 103, Texto(Q_Empresa, QStringLiteral("NOME_EMPRESA")));
    // The checkbox wins over the mode: a typed brand first, then a fixed text under MetodoC,
    // otherwise the query's MARCA.
    imp(modoC ? 26 : 27, modoC ? 27 : 33,
        desdobramento ? edtMarca->Text() : modoC ? QStringLiteral("FENZOLO") : campo(QStringLiteral("MARCA")));
    imp(modoC ? 26 : 27, modoC ? 96 : 103,
        Preenchido(edit_consignatario) ? edit_consignatario->Text()
        : ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                       : ConsignatarioAnterior);
    if (modoC) {
        imp(27, 36, desdobramento ? edtEstabelecimentoOrigem->Text() : campo(QStringLiteral("ESTABELECIMENTO_ORIGEM")));
        imp(27, 93, desdobramento ? edtEmbarcador->Text() : campo(QStringLiteral("EMBARCADOR")));
    }
    if (imprimeDados)
        imp(28, 47, QStringLiteral("S.I.F. ") + campo(QStringLiteral("SIF")));
    if (!modoC && imprimeDados)
        imp(28, 103, Texto(Q_Empresa, QStringLiteral("NOME_EMPRESA")));
    if (modoC)
        imp(27, 52, QStringLiteral("S.I.F."));
    ListaSIF(*this, Pr, modoC ? 27 : 28, modoC ? 58 : 52);
    if (modoC)
        imp(28, 27, campo(QStringLiteral("MEIO_TRANSPORTE")));
    else if (imprimeDados)
        imp(29, 39, QStringLiteral("Rodoviário - ") + campo(QStringLiteral("MEIO_TRANSPORTE")));
    else
        imp(29, 35, campo(QStringLiteral("MEIO_TRANSPORTE")));
    imp(modoC ? 28 : 29, modoC ? 88 : 96,
        Preenchido(edit_destino)       ? edit_destino->Text()
        : ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                       : campo(QStringLiteral("DESTINO")));
    if (modoC) {
        // At most two lines of 82 characters are printed. A text of 100 characters gives 82 on row
        // 29 and 18 on row 30; anything past 164 is not printed.
        const QString observacao = campo(QStringLiteral("OBSERVACAO_CERTIFICADO"));
        if (!Trim(observacao).isEmpty()) {
            imp(29, 74, RemoveQuebrasLinha(Trim(observacao.left(82))));
            const QString resto = observacao.mid(82);
            if (!Trim(resto).isEmpty())
                imp(30, 74, RemoveQuebrasLinha(Trim(resto.left(82))));
        }
    }
    const QString hora = CelulaHoraLacre(*this);
    if (!hora.isEmpty())
        imp(modoC ? 29 : 30, modoC ? 39 : 47, hora);
    imp(30, modoC ? 20 : 100, campo(QStringLiteral("NUMERO_LACRE")));
    const QString vias = CelulaVias(*this, false);
    if (!vias.isEmpty())
        imp(31, modoC ? 93 : 87, vias);
    // Shares its row with the date: 33 under MetodoC, 34 otherwise. The two have to be moved
    // together.
    if (!imprimeDados)
        imp(modoC ? 33 : 34, modoC ? 71 : 55, Texto(Q_Empresa, QStringLiteral("CIDADE")), normal);

    QDateTime emissao;
    // The form's date comes first, then the current row's DATA_EMISSAO. With neither, the date
    // stays null.
    if (DataEmissao() > 0)
        emissao = DataDeDias(DataEmissao());
    else if (!R->IsEmpty())
        emissao = R->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
    const CelulasData d = DataEmCelulas(emissao, false);
    // Three placements: the default on row 34, row 33 further right under MetodoC without company
    // data, and under MetodoC with company data row 34 with each column ten to the left, such as
    // 94 to 84.
    int linha = 34, dia = 94, mes = 106, ano = 135;
    if (modoC && !imprimeDados) {
        linha = 33; dia = 109; mes = 121; ano = 150;
    } else if (modoC) {
        dia = 84; mes = 96; ano = 125;
    }
    imp(linha, dia, d.Dia, normal);
    imp(linha, mes, d.Mes, normal);
    imp(linha, ano, d.Ano, normal);
}

// The entry points differ only in the table they pass, so a change in Corpo reaches all five
// certificates.
void ImprimeCertificadoSanitarioKelbrin(TF_CertificadoInspecao *&F) { imprime(F, kelbrin); }
void ImprimeCertificadoSanitarioMarobi(TF_CertificadoInspecao *&F) { imprime(F, marobi); }
void ImprimeCertificadoSanitarioFenzolo(TF_CertificadoInspecao *&F) { imprime(F, fenzolo); }
void ImprimeCertificadoSanitarioOrquim(TF_CertificadoInspecao *&F) { imprime(F, orquimL); }
void ImprimeCertificadoSanitarioXovraAlimentos(TF_CertificadoInspecao *&F) { imprime(F, xovraL); }
