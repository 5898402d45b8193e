/*
 * Prints framed transit guides by walking the rows of Q_Relatorio down a fixed item area and
 * closing each page with a frame. One body hands its totals to frames that are methods of the
 * form; the other has its frames as its own methods, so they can also move its row counter. A
 * constant table per layout gives the geometry and a member pointer to the frame. The order
 * matters: first row, captured consignee and destination, stamped batches, items, observation,
 * last frame. A page is closed when a further row needs space, so an exactly full one leaves no
 * empty page behind.
 */
#include "GuiaEmoldurada.h"

#include "../certificates/CertificadoComum.h"
#include "../certificates/ImpressaoProtegida.h"

#include <RotinasTexto.h>
#include <core/exceptions.h>

using namespace certificado;

namespace {

// What every guide body keeps while it prints the item rows: the form, the page geometry, the
// row, the page's totals and the consignee and destination captured from the first row.
class CorpoGuia {
protected:
    explicit CorpoGuia(TF_CertificadoInspecao *&form) : ref(form) {}

    // Clears the body's own page totals. The form's TotalPeso and TotalQuantidade keep their last
    // values until the next item is counted or a frame hands over new ones.
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }

    // The report's current item at the four item columns: description, weight, quantity, packing.
    void imprimeItem(TQuery *R)
    {
        // The cells go on the current row without advancing it. The row moves in contaItem, which
        // lets a caller put an extra line under the item between the two calls.
        ref->RDprint1->ImpF(linha, colItem[0], Texto(R, QStringLiteral("DESCRICAO")), comp17, clNone);
        ref->RDprint1->ImpF(linha, colItem[1], CelulaPeso(Numero(R, QStringLiteral("PESO")), 15), comp17, clNone);
        ref->RDprint1->ImpF(linha, colItem[2], CelulaQuantidade(Numero(R, QStringLiteral("QUANTIDADE")), 9),
                            comp17, clNone);
        ref->RDprint1->ImpF(linha, colItem[3], Texto(R, QStringLiteral("NATUREZA_VOLUME")), comp17, clNone);
    }

    // After an item's rows: its weight and quantity into the page's totals, the next item and
    // row, and the form's running consignee, destination and totals (its "DIVERSOS" judge).
    void contaItem(TQuery *R)
    {
        totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
        totalPeso += Numero(R, QStringLiteral("PESO"));
        // The cursor moves here, before the form's check runs. A frame printed at a page break
        // therefore reads its query fields from the item that will open the next page.
        R->Next();
        ++linha;
        ref->UltimoConsignatario = consignatario;
        ref->UltimoDestino = destino;
        ref->TotalQuantidade = totalQuantidade;
        ref->TotalPeso = totalPeso;
        ref->VerificaConsignatarioDestinoDiversos();
    }

    // A reference to the caller's pointer variable, not a copy of the pointer. Each access goes
    // through that variable, so it must go on holding the form until the print ends.
    TF_CertificadoInspecao *&ref;
    int P = 0;
    int N = 0;
    std::array<int, 4> colItem{};
    // The row the next line goes on, counted from the top of the page. It starts at P, so linha -
    // P is the number of rows already used.
    int linha = 0;
    double totalPeso = 0;
    double totalQuantidade = 0;
    // Set once before the item loop and not refreshed as the query advances; contaItem gives the
    // form this same pair after each item.
    QString consignatario;
    QString destino;
};

// ---------------------------------------------------------------------------------------------
// Bodies whose page frames are methods of the form: Varusi, Fenzolo, Caldeo.

// How the consignee is captured from the first row: the row's, the non-blank edit as typed, or
// the non-blank edit trimmed.
enum class Consignatario { DaLinha, Edicao, EdicaoAparada };

// P is the first item row and N the number of rows shared by items and observation, so the usable
// rows run from P to P + N - 1. ColFecho is the column of the '*' line that closes the items.
struct LayoutForm {
    int P;
    int N;
    std::array<int, 4> ColItem;
    int ColFecho;
    Consignatario Captura;
    bool ObservacaoDoPedidoNoMemo;   // the order's observation follows the user's in the memo
    // The layout's own frame; with ComDadosCertificado, the certificate-data frame when the company
    // prints the certificate data and does not add the freight to the invoice.
    void (TF_CertificadoInspecao::*Moldura)();
    bool ComDadosCertificado;
};

// With P 11 and N 12 the items use rows 11 to 22. A 13th item finds linha at 23, and 23 - 11 = 12
// closes the page before it is printed.
const LayoutForm varusi{11, 12, {10, 68, 92, 108}, 8, Consignatario::DaLinha, false,
                        &TF_CertificadoInspecao::ImprimeMolduraGuiaVarusi, true};
const LayoutForm fenzolo{13, 9, {10, 71, 92, 108}, 8, Consignatario::Edicao, false,
                         &TF_CertificadoInspecao::ImprimeMolduraGuiaFenzolo, true};
const LayoutForm caldeo{15, 9, {7, 80, 101, 117}, 6, Consignatario::EdicaoAparada, true,
                        &TF_CertificadoInspecao::ImprimeMolduraGuiaCaldeo, false};

// Works with its frame through the form's fields alone: moldura writes the totals there just
// before calling the layout's member pointer.
class CorpoMolduraForm : private CorpoGuia {
public:
    // The layout is kept by reference and must outlive the body, which the constant tables above
    // do. P, N and colItem belong to the base class, so they are assigned in the constructor body.
    CorpoMolduraForm(TF_CertificadoInspecao *&form, const LayoutForm &layout)
        : CorpoGuia(form), L(layout), colFecho(layout.ColFecho)
    {
        P = layout.P;
        N = layout.N;
        colItem = layout.ColItem;
    }

    void Executa()
    {
        TQuery *R = ref->Q_Relatorio;
        ExigeProdutos(R);
        R->First();
        // A blank edit falls back to the first row's consignee in each capture mode; the modes
        // differ only in whether the edit is looked at and whether its text is trimmed.
        if (L.Captura == Consignatario::DaLinha || !NaoBranco(ref->edit_consignatario))
            consignatario = Texto(R, QStringLiteral("CONSIGNATARIO"));
        else if (L.Captura == Consignatario::Edicao)
            consignatario = ref->edit_consignatario->Text();
        else
            consignatario = Trim(ref->edit_consignatario->Text());
        destino = Texto(R, QStringLiteral("DESTINO"));

        // The order's observation after the user's; the print gives the memo back as it found it.
        if (L.ObservacaoDoPedidoNoMemo) {
            // Done before the items because the memo's line count later decides the page breaks.
            // The outer Trim drops the joining blank when the memo is empty: "" and "B" give "B",
            // while "A" and "B" give "A B".
            const QString obs = Texto(R, QStringLiteral("OBSERVACAO_CERTIFICADO"));
            if (!Trim(obs).isEmpty())
                ref->Memo1->SetText(Trim(Trim(ref->Memo1->Text()) + QLatin1Char(' ') + obs));
        }

        if (!R->IsEmpty())
            AtualizaLoteEntradaDocumento(ref->TipoDocumento(), ref->NumeroDocumento, QString());

        linha = P;
        zeraTotais();
        while (!R->Eof()) {
            if (cheia())
                fechaPagina();
            imprimeItem(R);
            contaItem(R);
        }

        // The '*' line separates items from observation. On a full page with an empty memo there
        // is no room and nothing to separate, so no page is opened for it. If the memo has lines,
        // the full page is closed first, and the line is left out because linha is back at P.
        if (ref->Memo1->Lines()->Count() > 0 || !cheia()) {
            if (cheia())
                fechaPagina();
            if (linha != P)
                ref->RDprint1->ImpF(linha++, colFecho, RepeteCaractere(QLatin1Char('*'), 73), normal, clNone);
        }

        for (int k = 0; k < ref->Memo1->Lines()->Count(); ++k) {
            if (cheia())
                fechaPagina();
            // The label is repeated at the top of each page that the observation runs on to, not
            // just before the memo's first line.
            if (k == 0 || linha == P)
                ref->RDprint1->ImpF(linha, 6, QStringLiteral("OBS : "), normal, clNone);
            // The six leading blanks match the length of "OBS : ", so the memo text starts at
            // column 12, right after the label, and later lines align with it.
            ref->RDprint1->ImpF(linha, 6, QStringLiteral("      ") + ref->Memo1->Lines()->Strings(k), normal, clNone);
            ++linha;
        }

        // The last page has not been closed by the loops, which break only ahead of a row they are
        // about to print; its frame is written here.
        moldura();
    }

private:
    // The equality holds because linha grows by one row at a time in this body and the test comes
    // before each new item or memo line. A step of two rows could jump over N.
    bool cheia() const { return linha - P == N; }

    void moldura()
    {
        TF_CertificadoInspecao &F = *ref;
        // The frame prints the totals of its own page, also of a page of observation lines only.
        F.TotalQuantidade = totalQuantidade;
        F.TotalPeso = totalPeso;
        // Chosen at every page.
        const bool dadosCertificado =
            L.ComDadosCertificado &&
            Numero(F.Q_Verifica_Imprime_Dados, QStringLiteral("IMPRIME_DADOS_CERTIFICADO")) == 1 &&
            Numero(F.Q_Verifica_Imprime_Dados, QStringLiteral("SOMA_FRETE_NOTA")) == 0;
        // The certificate-data frame replaces the layout's own frame for this page; the two are
        // not combined.
        if (dadosCertificado)
            F.ImprimeMolduraGuiaDadosCertificado();
        else
            (F.*L.Moldura)();
    }

    // The frame must come first: it prints the totals that zeraTotais clears and belongs on the
    // sheet that Novapagina ends.
    void fechaPagina()
    {
        moldura();
        ref->RDprint1->Novapagina();
        linha = P;
        zeraTotais();
    }

    const LayoutForm &L;
    int colFecho = 0;
};

// ---------------------------------------------------------------------------------------------
// Bodies with their own page frame: Kelbrin, VarusiTorvena, Marobi, Orquim, Xovra.

class CorpoAninhado;

struct GeometriaAninhada {
    int P;
    int N;
    std::array<int, 4> ColItem;
};

// The observation after the items: the memo's lines under "OBS : ", or a text sliced in lines
// of W columns filled with '*', then '*' fill lines down to the observation area's end.
enum class ObservacaoGuia { PorLinhas, Fatiada };

// One constant per layout, filled by position. The geometry and frame pointers pick where things
// go, while the flags choose between the branches of CorpoAninhado::Executa.
struct LayoutAninhado {
    bool VerificaComestivel;        // the edible check (document form) runs first
    GeometriaAninhada Geometria;
    GeometriaAninhada Alternativa;  // with LayoutAlternativo set, when TemAlternativa
    bool TemAlternativa;
    int ColContinua;                // 0: no "CONTINUA..."
    int W;
    int ColObs;
    // With CheiaAoPassar a page is full when its rows, counted from the first item row, reach
    // LinhasItens (items; one may take two rows) or LinhasObservacao; otherwise exactly at N.
    bool CheiaAoPassar;
    // LinhasItens and LinhasObservacao are read only with CheiaAoPassar set; the layouts without
    // it leave both at 0 and use N.
    int LinhasItens;
    int LinhasObservacao;
    bool LinhaValidade;             // "Imprime Data de Validade": a validity line under items
    ObservacaoGuia Observacao;
    bool ObservacaoSoMemo;          // sliced: the memo alone, else general + memo + order's
    bool CapturaEdicoes;            // consignee, sender, shipper and date from the edits
    // Pointers to members need just the forward declaration of CorpoAninhado, so the table type
    // can stand before the class that reads it.
    void (CorpoAninhado::*Moldura)();
    void (CorpoAninhado::*MolduraAlternativa)();
};

// Body and frame share one object here. The frames use the captured sender, shipper and date, and
// some move linha, which fechaPagina then uses for "CONTINUA...".
class CorpoAninhado : private CorpoGuia {
public:
    CorpoAninhado(TF_CertificadoInspecao *&form, const LayoutAninhado &layout) : CorpoGuia(form), L(layout) {}

    void Executa()
    {
        TF_CertificadoInspecao &F0 = *ref;
        if (L.VerificaComestivel)
            ComestivelDocumento(QString());
        // Both conditions are needed: the form's LayoutAlternativo has no effect on a layout that
        // declares no alternative.
        alternativo = F0.LayoutAlternativo != 0 && L.TemAlternativa;
        const GeometriaAninhada &g = alternativo ? L.Alternativa : L.Geometria;
        P = g.P;
        N = g.N;
        colItem = g.ColItem;
        colContinua = L.ColContinua;
        W = L.W;
        colObs = L.ColObs;
        // The row count that the closing fill lines must reach, so that the sliced observation
        // fills its area down to the frame.
        linhasObs = L.CheiaAoPassar ? L.LinhasObservacao : N;

        TQuery *R = ref->Q_Relatorio;
        ExigeProdutos(R);
        R->First();
        linha = P;
        zeraTotais();
        // Must follow First, since the captured values come from the row under the cursor, and
        // precede the item loop, which passes them to the form.
        captura();
        if (!R->IsEmpty())
            AtualizaLoteEntradaDocumento(ref->TipoDocumento(), ref->NumeroDocumento, QString());

        while (!R->Eof()) {
            if (cheia(false))
                fechaPagina(true);
            imprimeItem(R);
            // An item with a validity text takes two rows: linha moves once here and once more in
            // contaItem. Without a text the item keeps a single row.
            if (L.LinhaValidade && ref->CheckBox1->Checked()) {
                const QString validade = Trim(Texto(R, QStringLiteral("PRODUCAO_VALIDADE_PRODUTO")));
                if (!validade.isEmpty()) {
                    ++linha;
                    // Fills the line to 150 characters: a text of 30 gets 120 asterisks. A text
                    // longer than 150 gets none and is printed whole, as qMax keeps the count from
                    // going negative.
                    imp(linha, 7, validade + RepeteCaractere(QLatin1Char('*'), qMax(0, int(150 - validade.size()))));
                }
            }
            contaItem(R);
        }

        if (L.Observacao == ObservacaoGuia::PorLinhas) {
            observacaoPorLinhas();
        } else {
            QString texto;
            if (L.ObservacaoSoMemo)
                texto = JuntaLinhas(Trim(ref->Memo1->Text()));
            else
                texto = JuntaLinhas(Trim(ref->edObsGeral->Text()) + Trim(ref->Memo1->Text()) +
                                    Trim(ref->DBMemo1->Text()));
            // The prefix is added before slicing, so it takes five characters of the first line's
            // width.
            if (!Trim(texto).isEmpty())
                texto = QStringLiteral("OBS: ") + texto;
            // With W 132, a text of 205 characters, prefix included, prints one line of 132 and
            // one of 73 followed by 59 asterisks. The page test comes before each slice, so a text
            // that ends on the last row opens no new page.
            while (!texto.isEmpty()) {
                if (cheia(true))
                    fechaPagina(true);
                imp(linha++, colObs, texto.left(W).leftJustified(W, QLatin1Char('*')));
                texto.remove(0, W);
            }
            // Fills what is left of the area, also when there is no observation at all. Where no
            // row is left, the loop does not run.
            while (linha - P < linhasObs)
                imp(linha++, colObs, RepeteCaractere(QLatin1Char('*'), W));
        }
        moldura();
    }

private:
    // Columns are passed on as given; unlike the form's own frames, these do not add MargemColuna.
    void imp(int l, int c, const QString &t, TFonte f = comp17) { ref->RDprint1->ImpF(l, c, t, f, clNone); }

    // The >= test is for items that take two rows. In Marobi an item on row 35 with its validity
    // on 36 leaves linha at 37, and 37 - 15 = 22 has passed the limit of 21, which an equality
    // test would miss. The argument matters only in that mode.
    bool cheia(bool observacao) const
    {
        if (L.CheiaAoPassar)
            return linha >= P + (observacao ? L.LinhasObservacao : L.LinhasItens);
        return linha - P == N;
    }

    void captura()
    {
        TF_CertificadoInspecao &F = *ref;
        TQuery *R = F.Q_Relatorio;
        destino = Texto(R, QStringLiteral("DESTINO"));
        // Without CapturaEdicoes the sender and shipper members stay empty, so a frame of such a
        // layout must read them from the query, as Kelbrin's does.
        if (!L.CapturaEdicoes) {
            consignatario = Texto(R, QStringLiteral("CONSIGNATARIO"));
            dataEmissao = Hoje();
            return;
        }
        consignatario = NaoBranco(F.edit_consignatario) ? F.edit_consignatario->Text()
                                                        : Texto(R, QStringLiteral("CONSIGNATARIO"));
        remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : Texto(R, QStringLiteral("REMETENTE"));
        embarcador = NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text()
                                                  : Texto(R, QStringLiteral("EMBARCADOR"));
        dataEmissao = F.DataEmissao() > 0 ? DataDeDias(F.DataEmissao()) : Hoje();
    }

    // "CONTINUA..." is written after the frame because a frame may have moved linha; the row it
    // lands on is the one the frame left. A column of 0 switches it off.
    void fechaPagina(bool continua)
    {
        moldura();
        if (continua && colContinua > 0)
            imp(linha, colContinua, QStringLiteral("CONTINUA..."));
        ref->RDprint1->Novapagina();
        linha = P;
        zeraTotais();
    }

    // Works like the memo printing of CorpoMolduraForm, with its columns fixed here instead of
    // taken from ColObs and W. Its page breaks pass false, so they never print "CONTINUA...".
    void observacaoPorLinhas()
    {
        TMemo *memo = ref->Memo1;
        if (memo->Lines()->Count() > 0 || !cheia(false)) {
            if (cheia(false))
                fechaPagina(false);
            if (linha != P)
                imp(linha++, 2, RepeteCaractere(QLatin1Char('*'), 76), normal);
        }
        for (int k = 0; k < memo->Lines()->Count(); ++k) {
            if (cheia(false))
                fechaPagina(false);
            if (k == 0 || linha == P)
                imp(linha, 6, QStringLiteral("OBS : "), normal);
            imp(linha, 6, QStringLiteral("      ") + memo->Lines()->Strings(k), normal);
            ++linha;
        }
    }

    // ---- the page frames ----

    QString notas() const
    {
        return Preenchido(ref->edit_notas) ? ref->edit_notas->Text() : Texto(ref->Q_Relatorio, QStringLiteral("NOTAS"));
    }
    // While CheckBox2 is checked, the cells that ask this take the typed split fields as they are,
    // even when empty; there is no fallback to the query.
    bool desdobramento() const { return ref->CheckBox2->Checked(); }
    QString embarque() const
    {
        return desdobramento() ? ref->edtPontoEmbarque->Text() : Texto(ref->Q_Relatorio, QStringLiteral("PONTO_EMBARQUE"));
    }
    QString marca() const
    {
        return desdobramento() ? ref->edtMarca->Text() : Texto(ref->Q_Relatorio, QStringLiteral("MARCA"));
    }
    QString origem() const
    {
        return desdobramento() ? ref->edtEstabelecimentoOrigem->Text() : CelulaEstabelecimentoOrigem(*ref);
    }
    QString remetenteCapturado() const { return desdobramento() ? ref->edtRemetente->Text() : remetente; }
    QString embarcadorCapturado() const { return desdobramento() ? ref->edtEmbarcador->Text() : embarcador; }
    // The width limits the typed text only; the captured consignee is returned whole. A width of 0
    // means no limit.
    QString consignatarioCelula(int largura = 0) const
    {
        if (Preenchido(ref->edit_consignatario))
            return largura > 0 ? ref->edit_consignatario->Text().left(largura) : ref->edit_consignatario->Text();
        return consignatario;
    }
    QString destinoCelula() const
    {
        return Preenchido(ref->edit_destino) ? ref->edit_destino->Text() : Texto(ref->Q_Relatorio, QStringLiteral("DESTINO"));
    }
    // The comma is added before the padding, so it stays next to the name and counts towards the
    // 24 characters.
    QString cidade(bool virgula) const
    {
        QString c = Texto(ref->Q_Relatorio, QStringLiteral("CIDADE"));
        if (virgula)
            c += QLatin1Char(',');
        return PreencheEsquerda(c, 24);
    }
    QString campo(const char *nome) const { return Texto(ref->Q_Relatorio, QString::fromLatin1(nome)); }

    // The document's SIF list, read by its first frame (the orders under key 0 do not change
    // while it prints).
    void reabreSif()
    {
        if (!ref->Q_SIF->Active())
            ref->Q_SIF->Open();
    }

    // Totals, place and date rows of the frames that write them on the same pattern.
    void totais(int l, std::array<int, 5> c, bool quantidadeTresDecimais)
    {
        imp(l, c[0], notas());
        imp(l, c[1], ref->edSerie->Text());
        imp(l, c[2], CelulaPeso(totalPeso, 15));
        if (c[3] > 0)
            imp(l, c[3], quantidadeTresDecimais ? CelulaPeso(totalQuantidade, 9) : CelulaQuantidade(totalQuantidade, 9));
        imp(l, c[4], CelulaTemperatura(*ref));
    }
    void data(int l, std::array<int, 4> c, const QDateTime &d, bool anoCurto, bool virgula)
    {
        const CelulasData x = DataEmCelulas(d, anoCurto);
        imp(l, c[0], cidade(virgula), normal);
        imp(l, c[1], x.Dia, normal);
        imp(l, c[2], x.Mes, normal);
        imp(l, c[3], x.Ano, normal);
    }
    // An empty cell is not sent to the printer at all, so nothing is written at that position.
    void hora(int l, int c)
    {
        const QString h = CelulaHoraLacre(*ref);
        if (!h.isEmpty())
            imp(l, c, h);
    }
    void vias(int l, int c, bool sempre)
    {
        const QString v = CelulaVias(*ref, sempre);
        if (!v.isEmpty())
            imp(l, c, v);
    }

    // Falls back to the plain frame when the alternative layout is on but its table entry has no
    // frame of its own.
    void moldura() { (this->*(alternativo && L.MolduraAlternativa ? L.MolduraAlternativa : L.Moldura))(); }

    // ---- the page frames, one per layout, chosen by its table entry ----

public:
    // The frames are public because the layout tables, which lie outside the class, take their
    // addresses.
    void molduraKelbrin()
    {
        // linha is at P + N on each call, since pages break exactly there and the fill lines
        // complete the last one. With 15 and 10 that is 25, so the totals go on row 26 and the
        // date on row 36.
        ++linha;   // to the row below the item area; "CONTINUA..." shares it with the totals
        const int b = linha;
        totais(b, {20, 53, 77, 97, 114}, true);
        imp(b + 2, 34, embarque());
        imp(b + 2, 90, desdobramento() ? ref->edtRemetente->Text() : campo("REMETENTE"));
        imp(b + 3, 34, marca());
        imp(b + 3, 90, consignatarioCelula());
        imp(b + 4, 34, origem());
        imp(b + 4, 90, desdobramento() ? ref->edtEmbarcador->Text() : campo("EMBARCADOR"));
        imp(b + 5, 34, CelulaTransporte(*ref));
        imp(b + 5, 90, destinoCelula());
        hora(b + 6, 34);
        imp(b + 6, 90, campo("NUMERO_LACRE"));
        vias(b + 8, 70, true);
        const CelulasData x = DataEmCelulas(Hoje(), true);
        imp(b + 10, 95, x.Dia, normal);
        imp(b + 10, 108, x.Mes, normal);
        imp(b + 10, 131, x.Ano, normal);
        reabreSif();
    }

    void molduraVarusiTorvena()
    {
        const bool metodoC = MetodoC();
        if (metodoC) {
            totalQuantidade = ref->TotalQuantidade;
            totalPeso = ref->TotalPeso;
        }
        imp(24, 20, notas());
        imp(24, 50, ref->edSerie->Text());
        imp(24, 68, CelulaPeso(totalPeso, 15));
        imp(24, 91, CelulaQuantidade(totalQuantidade, 9));
        imp(24, 107, CelulaTemperatura(*ref));
        imp(26, 21, embarque());
        imp(26, 84, remetenteCapturado());
        imp(27, 20, marca());
        imp(27, 85, consignatarioCelula());
        if (desdobramento())
            imp(28, 22, ref->edtEstabelecimentoOrigem->Text());
        else if (MetodoC())
            imp(28, 22, CelulaEstabelecimentoOrigem(*ref));
        reabreSif();
        if (MetodoC()) {
            int k = 0;
            // First is needed on each page because the previous frame's walk left the query at its
            // end. Numbers start at columns 47, 52, 57 and so on, which leaves room for the comma
            // and four characters.
            for (ref->Q_SIF->First(); !ref->Q_SIF->Eof(); ref->Q_SIF->Next(), ++k)
                imp(28, 47 + 5 * k, QLatin1Char(',') + ref->Q_SIF->FieldByName(QStringLiteral("SIF"))->AsString());
        } else {
            imp(28, 28, QStringLiteral("S.I.F."));
            int k = 0;
            for (ref->Q_SIF->First(); !ref->Q_SIF->Eof(); ref->Q_SIF->Next(), ++k)
                imp(28, 33 + 5 * k, QLatin1Char(' ') + ref->Q_SIF->FieldByName(QStringLiteral("SIF"))->AsString());
        }
        imp(28, 84, embarcadorCapturado());
        imp(29, 20, campo("MEIO_TRANSPORTE"));
        imp(29, 79, destinoCelula());
        imp(30, 83, campo("NUMERO_LACRE"));
        hora(30, 31);
        vias(31, MetodoC() ? 55 : 59, false);
        if (MetodoC()) {
            // Up to two rows of 82 characters: an observation of 100 gives 82 on row 32 and 18 on
            // row 33. Characters after the 164th are not printed.
            QString obs = campo("OBSERVACAO_CERTIFICADO");
            if (!Trim(obs).isEmpty()) {
                imp(32, 10, ref->RemoveQuebrasLinha(Trim(obs.left(82))));
                obs.remove(0, 82);
                if (!Trim(obs).isEmpty())
                    imp(33, 10, ref->RemoveQuebrasLinha(Trim(obs.left(82))));
            }
            data(34, {20, 70, 90, 115}, dataEmissao, true, false);
        } else {
            const CelulasData x = DataEmCelulas(dataEmissao, false);
            imp(35, 40, cidade(false), normal);
            imp(35, 81, x.Dia, normal);
            imp(35, 91, x.Mes, normal);
            imp(36, 120, x.Ano, normal);
        }
    }

    void molduraMarobi()
    {
        totais(38, {20, 78, 93, 0, 130}, false);
        imp(41, 29, embarque());
        imp(41, 96, remetenteCapturado());
        imp(42, 28, marca());
        imp(42, 98, consignatarioCelula());
        // With CheckBox2 unchecked and MetodoC false, the origin cell is not written.
        if (desdobramento())
            imp(43, 35, ref->edtEstabelecimentoOrigem->Text());
        else if (MetodoC())
            imp(43, 35, CelulaEstabelecimentoOrigem(*ref));
        imp(43, 95, embarcadorCapturado());
        imp(44, 28, campo("MEIO_TRANSPORTE"));
        imp(44, 93, destinoCelula());
        hora(45, 43);
        imp(46, 25, campo("NUMERO_LACRE"));
        vias(47, 94, false);
        data(51, {67, 115, 124, 152}, dataEmissao, false, false);
        reabreSif();
    }

    void molduraOrquim()
    {
        // The totals go one row below the item area and linha ends one row lower still. A full
        // page, 15 + 9 = 24, has its totals on 25 and "CONTINUA..." on 26, just above the fixed
        // cells that begin on 27.
        ++linha;
        totais(linha, {25, 57, 70, 90, 110}, true);
        ++linha;
        imp(27, 32, embarque());
        imp(27, 92, remetenteCapturado());
        imp(28, 30, marca());
        imp(28, 97, consignatarioCelula());
        imp(29, 37, origem());
        imp(29, 95, desdobramento() ? ref->edtEmbarcador->Text() : campo("EMBARCADOR"));
        imp(30, 30, QStringLiteral("RODOVIARIO"));
        imp(30, 55, embarcador);
        imp(30, 90, destinoCelula());
        hora(31, 39);
        imp(31, 92, campo("NUMERO_LACRE"));
        vias(33, 78, false);
        data(35, {50, 95, 108, 134}, dataEmissao, true, true);
    }

    // The same two steps of linha with the alternative geometry: 16 + 12 = 28 puts the totals on
    // 29 and "CONTINUA..." on 30, above the first fixed row, 31.
    void molduraOrquimAlternativa()
    {
        ++linha;
        totais(linha, {32, 63, 70, 90, 114}, true);
        ++linha;
        imp(31, 27, embarque());
        imp(31, 98, remetenteCapturado());
        imp(33, 26, marca());
        imp(33, 103, consignatarioCelula());
        imp(35, 35, origem());
        imp(35, 102, embarcadorCapturado());
        imp(37, 28, CelulaTransporte(*ref));
        imp(37, 97, destinoCelula());
        hora(39, 36);
        imp(39, 100, campo("NUMERO_LACRE"));
        vias(41, 75, false);
        data(49, {50, 92, 103, 134}, dataEmissao, true, true);
    }

    // The plain and the alternative Xovra frames write the same cells.
    void molduraXovra()
    {
        totais(24, {33, 64, 75, 95, 119}, true);
        imp(25, 36, embarque());
        imp(25, 100, remetenteCapturado());
        if (desdobramento())
            imp(26, 30, ref->edtMarca->Text());
        else
            imp(26, 34, campo("MARCA"));
        imp(26, 104, consignatarioCelula(34));
        imp(27, 44, origem());
        imp(27, 102, embarcadorCapturado());
        imp(28, 36, CelulaTransporte(*ref));
        imp(28, 97, destinoCelula());
        hora(29, 45);
        imp(29, 101, campo("NUMERO_LACRE"));
        vias(30, 87, false);
        data(33, {38, 84, 95, 132}, dataEmissao, true, true);
    }

private:
    const LayoutAninhado &L;
    bool alternativo = false;
    int linhasObs = 0;
    int colContinua = 0;
    int W = 0;
    int colObs = 0;
    QString remetente;
    QString embarcador;
    QDateTime dataEmissao;
};

// The second geometry repeats the first and is not chosen, because TemAlternativa is false.
const LayoutAninhado kelbrin{true, {15, 10, {5, 77, 97, 114}}, {15, 10, {5, 77, 97, 114}}, false, 125, 132, 5,
                             false, 0, 0, false, ObservacaoGuia::Fatiada, false, false,
                             &CorpoAninhado::molduraKelbrin, nullptr};
// ObservacaoGuia::PorLinhas leaves W and ColObs unread, and the zero continuation column keeps
// "CONTINUA..." off this guide.
const LayoutAninhado varusiTorvena{false, {11, 12, {2, 68, 92, 108}}, {11, 12, {2, 68, 92, 108}}, false, 0, 0, 6,
                                   false, 0, 0, false, ObservacaoGuia::PorLinhas, false, true,
                                   &CorpoAninhado::molduraVarusiTorvena, nullptr};
// Items stop at 21 rows but the observation may use 22, so the extra row can hold the validity
// line of an item printed on the 21st.
const LayoutAninhado marobi{false, {15, 21, {7, 93, 113, 130}}, {15, 21, {7, 93, 113, 130}}, false, 135, 150, 7,
                            true, 21, 22, true, ObservacaoGuia::Fatiada, true, true,
                            &CorpoAninhado::molduraMarobi, nullptr};
const LayoutAninhado orquim{false, {15, 9, {8, 70, 90, 110}}, {16, 12, {8, 70, 90, 114}}, true, 125, 128, 8,
                            false, 0, 0, false, ObservacaoGuia::Fatiada, false, true,
                            &CorpoAninhado::molduraOrquim, &CorpoAninhado::molduraOrquimAlternativa};
// The plain and the alternative Xovra frames write the same cells.
const LayoutAninhado xovra{false, {12, 12, {13, 75, 95, 119}}, {12, 12, {13, 75, 95, 119}}, true, 125, 125, 13,
                           false, 0, 0, false, ObservacaoGuia::Fatiada, false, true,
                           &CorpoAninhado::molduraXovra, nullptr};

}  // namespace

// A new body is built for each print, so rows, totals and captured texts do not carry over from an
// earlier guide. The lambda takes F by reference, which keeps the body on the host's own variable.
void ImprimeGuiaTransitoVarusi(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoMolduraForm(F, varusi).Executa(); }); }

void ImprimeGuiaTransitoFenzolo(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoMolduraForm(F, fenzolo).Executa(); }); }

void ImprimeGuiaTransitoCaldeo(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoMolduraForm(F, caldeo).Executa(); }); }

void ImprimeGuiaTransitoKelbrin(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoAninhado(F, kelbrin).Executa(); }); }

void ImprimeGuiaTransitoVarusiTorvena(TF_CertificadoInspecao *&F)
{
    ExecutaImpressao(FormularioInformado(F), [&] { CorpoAninhado(F, varusiTorvena).Executa(); });
}

void ImprimeGuiaTransitoMarobi(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoAninhado(F, marobi).Executa(); }); }

void ImprimeGuiaTransitoOrquim(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoAninhado(F, orquim).Executa(); }); }

void ImprimeGuiaTransitoXovraAlimentos(TF_CertificadoInspecao *&F) { ExecutaImpressao(FormularioInformado(F), [&] { CorpoAninhado(F, xovra).Executa(); }); }
