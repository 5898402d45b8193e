// The guide page frames of the certificate form: each writes the fixed cells of one page of a
// framed guide on RDprint1, every column counted from MargemColuna, and never breaks the page.
// They read the form only: the totals and the consignee are those the form holds.
#include "../U_CertificadoInspecao.h"
#include "../certificates/CertificadoComum.h"

#include <RotinasTexto.h>

using namespace certificado;

namespace {

// Names ending in L are rows and those ending in C mostly columns; the Sif, Dia, Mes and Ano
// entries are columns too. The constants are filled by position and each field is an int, so
// swapped values compile without complaint.
struct Geometria {
    int NotasL, SerieC, EmbarqueL, MarcaL, OrigemL, SifListaMetodoC, SifRotulo, SifLista, TransporteL,
        LacreL, HoraL, ViasMetodoCL, ViasL, ObsL, CidadeMetodoCL, CidadeMetodoCC, DiaMetodoC, MesMetodoC,
        AnoMetodoC;
};

// Varusi and Fenzolo: one logic, two geometries.
constexpr Geometria varusi{23, 55, 24, 25, 26, 52, 45, 50, 27, 28, 28, 29, 29, 30, 32, 25, 77, 95, 126};
// ObsL needs two free rows before CidadeMetodoCL: here the observation takes 32 and 33 and the
// city row is 34.
constexpr Geometria fenzolo{23, 49, 26, 27, 28, 52, 52, 58, 29, 30, 31, 31, 32, 32, 34, 45, 90, 100, 130};

QString consignatario(const TF_CertificadoInspecao &F)
{
    // Typed text wins over both the "DIVERSOS" mark and the consignee held by the form.
    if (Preenchido(F.edit_consignatario))
        return F.edit_consignatario->Text();
    return F.ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS") : F.ConsignatarioAnterior;
}

QString destino(const TF_CertificadoInspecao &F)
{
    if (Preenchido(F.edit_destino))
        return F.edit_destino->Text();
    // The destination is read from the query's current row at the time of printing, while the
    // consignee comes from a field of the form.
    return F.ConsignatarioDestinoDiversos ? QStringLiteral("DIVERSOS")
                                          : Texto(F.Q_Relatorio, QStringLiteral("DESTINO"));
}

QString notas(const TF_CertificadoInspecao &F)
{
    return Preenchido(F.edit_notas) ? F.edit_notas->Text() : Texto(F.Q_Relatorio, QStringLiteral("NOTAS"));
}

// The SIF numbers of Q_SIF (read once per document: the orders under key 0 do not change while
// it prints), each after the prefix, 5 columns apart; MargemColuna is back when it returns.
void listaSif(TF_CertificadoInspecao &F, int linha, int coluna, const QString &prefixo)
{
    // The query stays open between pages; each later call only rewinds it with First.
    if (!F.Q_SIF->Active())
        F.Q_SIF->Open();
    if (F.Q_SIF->IsEmpty())
        return;
    // MargemColuna itself serves as the moving column, so its value is saved before the first
    // step.
    const qint32 margem = F.MargemColuna;
    try {
        for (F.Q_SIF->First(); !F.Q_SIF->Eof(); F.Q_SIF->Next()) {
            F.RDprint1->ImpF(linha, F.MargemColuna + coluna,
                             prefixo + F.Q_SIF->FieldByName(QStringLiteral("SIF"))->AsString(), comp17, clNone);
            // With a margin of 0 and a start column of 52, the numbers go to columns 52, 57, 62
            // and so on.
            F.MargemColuna += 5;
        }
    } catch (...) {
        // Restored on failure as well. After three numbers the margin would otherwise stay 15
        // columns too far right, and the next frame would be shifted by that much.
        F.MargemColuna = margem;
        throw;
    }
    F.MargemColuna = margem;
}

void molduraVarusiFenzolo(TF_CertificadoInspecao &F, const Geometria &g)
{
    TQuery *R = F.Q_Relatorio;
    // The margin is copied once, so the cells of this page share one offset whatever listaSif does
    // to the field meanwhile.
    const int M = F.MargemColuna;
    auto imp = [&](int l, int c, const QString &t, TFonte f = comp17) { F.RDprint1->ImpF(l, M + c, t, f, clNone); };
    const bool desdobramento = F.CheckBox2->Checked();

    // Every frame prints the totals its body handed over for this page, whatever the method.
    F.TotalQuantidadeAnterior = F.TotalQuantidade;
    F.TotalPesoAnterior = F.TotalPeso;
    imp(g.NotasL, 25, notas(F));
    imp(g.NotasL, g.SerieC, F.edSerie->Text());
    imp(g.NotasL, 71, CelulaPeso(F.TotalPesoAnterior, 15));
    imp(g.NotasL, 92, CelulaQuantidade(F.TotalQuantidadeAnterior, 9));
    imp(g.NotasL, 107, CelulaTemperatura(F));
    imp(g.EmbarqueL, 31, desdobramento ? F.edtPontoEmbarque->Text() : Texto(R, QStringLiteral("PONTO_EMBARQUE")));
    imp(g.EmbarqueL, 95, desdobramento ? F.edtRemetente->Text() : Texto(R, QStringLiteral("REMETENTE")));
    imp(g.MarcaL, 28, desdobramento ? F.edtMarca->Text() : Texto(R, QStringLiteral("MARCA")));
    imp(g.MarcaL, 98, consignatario(F));
    // With CheckBox2 unchecked and MetodoC false, no origin text is written; the row still gets
    // the S.I.F. label and numbers further down.
    if (desdobramento)
        imp(g.OrigemL, 39, F.edtEstabelecimentoOrigem->Text());
    else if (MetodoC())
        imp(g.OrigemL, 39, CelulaEstabelecimentoOrigem(F));
    imp(g.OrigemL, 97, desdobramento ? F.edtEmbarcador->Text() : Texto(R, QStringLiteral("EMBARCADOR")));
    imp(g.TransporteL, 30, Texto(R, QStringLiteral("MEIO_TRANSPORTE")));
    imp(g.TransporteL, 92, destino(F));
    imp(g.LacreL, 96, Texto(R, QStringLiteral("NUMERO_LACRE")));
    const QString hora = CelulaHoraLacre(F);
    if (!hora.isEmpty())
        imp(g.HoraL, 40, hora);
    const bool metodoC = MetodoC();
    // Both the row and the column depend on the method. The cell is sent without testing for an
    // empty text, unlike the seal time above.
    imp(metodoC ? g.ViasMetodoCL : g.ViasL, metodoC ? 80 : 75, CelulaVias(F, true));

    const CelulasData hoje = DataEmCelulas(Hoje(), false);
    if (MetodoC()) {
        imp(g.CidadeMetodoCL, g.CidadeMetodoCC, PreencheEsquerda(Texto(R, QStringLiteral("CIDADE")), 24), normal);
        imp(g.CidadeMetodoCL, g.DiaMetodoC, hoje.Dia, normal);
        imp(g.CidadeMetodoCL, g.MesMetodoC, hoje.Mes, normal);
        imp(g.CidadeMetodoCL, g.AnoMetodoC, hoje.Ano, normal);
    } else {
        // These rows and columns are fixed for both geometries; a change to the Cidade, Dia, Mes
        // or Ano entries of the tables moves only the MetodoC branch.
        imp(33, 45, PreencheEsquerda(Texto(R, QStringLiteral("CIDADE")), 24), normal);
        imp(33, 86, hoje.Dia, normal);
        imp(33, 96, hoje.Mes, normal);
        imp(34, 125, hoje.Ano, normal);
    }

    if (MetodoC()) {
        listaSif(F, g.OrigemL, g.SifListaMetodoC, QStringLiteral(","));
    } else {
        // Here a label introduces the numbers, which are separated by blanks. Under MetodoC they
        // follow the origin text instead, each with a leading comma.
        imp(g.OrigemL, g.SifRotulo, QStringLiteral("S.I.F."));
        listaSif(F, g.OrigemL, g.SifLista, QStringLiteral(" "));
    }

    if (MetodoC()) {
        // At most 164 characters are printed, cut into two rows of 82. The second row is skipped
        // when what remains is blank, and each slice is trimmed after the cut, so a row may be
        // shorter than 82.
        QString obs = Texto(R, QStringLiteral("OBSERVACAO_CERTIFICADO"));
        if (!Trim(obs).isEmpty()) {
            imp(g.ObsL, 15, F.RemoveQuebrasLinha(Trim(obs.left(82))));
            obs.remove(0, 82);
            if (!Trim(obs).isEmpty())
                imp(g.ObsL + 1, 15, F.RemoveQuebrasLinha(Trim(obs.left(82))));
        }
    }
}

// Day, month name and the last two digits of today's year.
CelulasData hojeAnoCurto() { return DataEmCelulas(Hoje(), true); }

}  // namespace

// Called through the member pointer of a layout table, hence no arguments: the body must have put
// the page's totals on the form beforehand.
void TF_CertificadoInspecao::ImprimeMolduraGuiaVarusi() { molduraVarusiFenzolo(*this, varusi); }

void TF_CertificadoInspecao::ImprimeMolduraGuiaFenzolo() { molduraVarusiFenzolo(*this, fenzolo); }

// Its rows and columns are its own and do not follow the Geometria tables. The boarding, sender
// and shipper cells come straight from the query, as CheckBox2 is not consulted here.
void TF_CertificadoInspecao::ImprimeMolduraGuiaDadosCertificado()
{
    TQuery *R = Q_Relatorio;
    TotalQuantidadeAnterior = TotalQuantidade;
    TotalPesoAnterior = TotalPeso;
    const int M = MargemColuna;
    auto imp = [&](int l, int c, const QString &t, TFonte f = comp17) { RDprint1->ImpF(l, M + c, t, f, clNone); };
    imp(22, 25, notas(*this));
    imp(22, 49, edSerie->Text());
    imp(22, 71, CelulaPeso(TotalPesoAnterior, 15));
    imp(22, 92, CelulaQuantidade(TotalQuantidadeAnterior, 9));
    imp(22, 107, CelulaTemperatura(*this));
    imp(25, 31, Texto(R, QStringLiteral("PONTO_EMBARQUE")));
    imp(25, 95, Texto(R, QStringLiteral("REMETENTE")));
    imp(26, 31, QStringLiteral("FENZOLO"));
    imp(26, 95, consignatario(*this));
    const QString estabelecimento = Texto(R, QStringLiteral("ESTABELECIMENTO_ORIGEM"));
    // Without an origin text in the query, the cell is built from a fixed name and the row's SIF
    // number.
    imp(28, 31, !estabelecimento.isEmpty() ? estabelecimento
                                           : QStringLiteral("FENZOLO - S.I.F ") + Texto(R, QStringLiteral("SIF")));
    imp(28, 95, Texto(R, QStringLiteral("EMBARCADOR")));
    imp(29, 30, Texto(R, QStringLiteral("MEIO_TRANSPORTE")));
    imp(29, 95, destino(*this));
    imp(30, 40, Texto(R, QStringLiteral("HORA_LACRE")));
    const QString hora = CelulaHoraLacre(*this);
    if (!hora.isEmpty())
        imp(31, 40, hora);
    // The seal and SIF numbers share one cell; the separator is printed even when either of them
    // is empty.
    imp(31, 96, Texto(R, QStringLiteral("NUMERO_LACRE")) + QStringLiteral(" / S.I.F ") + Texto(R, QStringLiteral("SIF")));
    imp(33, 71, CelulaVias(*this, true));
    const CelulasData hoje = hojeAnoCurto();
    imp(36, 48, PreencheEsquerda(Texto(R, QStringLiteral("CIDADE")), 24), normal);
    imp(36, 92, hoje.Dia, normal);
    imp(36, 104, hoje.Mes, normal);
    imp(36, 134, hoje.Ano, normal);
}

// Has the same duty as the other frames but fixed positions. Its totals start on row 27, below the
// body's item rows 15 to 23.
void TF_CertificadoInspecao::ImprimeMolduraGuiaCaldeo()
{
    TQuery *R = Q_Relatorio;
    TotalQuantidadeAnterior = TotalQuantidade;
    TotalPesoAnterior = TotalPeso;
    const int M = MargemColuna;
    auto imp = [&](int l, int c, const QString &t, TFonte f = comp17) { RDprint1->ImpF(l, M + c, t, f, clNone); };
    imp(27, 26, notas(*this));
    imp(27, 53, edSerie->Text());
    imp(27, 80, CelulaPeso(TotalPesoAnterior, 15));
    imp(27, 101, CelulaQuantidade(TotalQuantidadeAnterior, 9));
    imp(27, 116, CelulaTemperatura(*this));
    imp(29, 40, Texto(R, QStringLiteral("PONTO_EMBARQUE")));
    imp(29, 104, Texto(R, QStringLiteral("REMETENTE")));
    // The brand is the one cell of this frame that CheckBox2 switches to the typed field; the
    // others ignore it.
    imp(30, 40, CheckBox2->Checked() ? edtMarca->Text() : Texto(R, QStringLiteral("MARCA")));
    imp(30, 104, consignatario(*this));
    const QString estabelecimento = Texto(R, QStringLiteral("ESTABELECIMENTO_ORIGEM"));
    imp(31, 40, !estabelecimento.isEmpty() ? estabelecimento
                                           : QStringLiteral(" - S.I.F ") + Texto(R, QStringLiteral("SIF")));
    imp(31, 104, Texto(R, QStringLiteral("EMBARCADOR")));
    imp(32, 39, Texto(R, QStringLiteral("MEIO_TRANSPORTE")));
    imp(32, 104, destino(*this));
    imp(33, 49, Texto(R, QStringLiteral("HORA_LACRE")));
    const QString hora = CelulaHoraLacre(*this);
    if (!hora.isEmpty())
        imp(33, 49, hora);
    imp(33, 105, Texto(R, QStringLiteral("NUMERO_LACRE")) + QStringLiteral(" / S.I.F ") + Texto(R, QStringLiteral("SIF")));
    imp(34, 89, CelulaVias(*this, true));
    const CelulasData hoje = hojeAnoCurto();
    // The city is padded to 24 characters before printing, so its cell has the same width for
    // shorter names.
    imp(40, 49, PreencheEsquerda(Texto(R, QStringLiteral("CIDADE")), 24), normal);
    imp(40, 99, hoje.Dia, normal);
    imp(40, 113, hoje.Mes, normal);
    imp(40, 143, hoje.Ano, normal);
}
