/*
 * Prints the hand-typed items as a sanitary certificate or a transit guide, two layouts that share
 * one flow and differ in rows, columns and capacities. Items fill the page from its first body
 * row, a line of asterisks closes them, and the observation takes the remaining lines. The fixed
 * cells, with the totals, are printed last on each page, because the totals are known only once
 * its items are out. Line counter, totals and the form's texts are shared state, so a page break
 * must finish the old page before resetting them.
 */
#include "CertificadoAvulso.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasTexto.h>
#include <core/exceptions.h>

using namespace certificado;

namespace {

class Avulso {
public:
    // P is the first body row and N the number of item lines. The certificate's items occupy rows
    // 11 to 22 and the guide's 12 to 26, just above the fixed cells starting at rows 24 and 27, so
    // raising N would overprint those cells.
    Avulso(TF_CertificadoInspecaoAvulsa &form, bool comGuia)
        : F(form), guia(comGuia), R(form.Q_Certificado_Avulsa), Pr(form.RDprint1),
          P(comGuia ? 12 : 11), N(comGuia ? 15 : 12), linhasObservacao(comGuia ? 14 : 12)
    {
    }

    void Executa()
    {
        QString texto = Trim(F.Memo1->Text());
        // The prefix is added only to a real text; otherwise an empty observation would count as
        // text still to print.
        if (guia && !texto.isEmpty())
            texto = QStringLiteral("OBS:") + texto;
        i = P;
        ultimaLinha = P;
        zeraTotais();
        ExigeProdutos(R);
        R->First();
        // Read before the loop because a page break inside it already prints them through
        // cabecalho().
        consignatario = F.Edit2->Text();
        destino = F.Edit4->Text();
        remetente = F.Edit13->Text();
        embarcador = F.Edit15->Text();

        while (!R->Eof()) {
            // Tested before printing an item, so a page breaks only when another item is waiting:
            // exactly 12 certificate items stay on one page.
            if (i - P == N)
                quebraPagina();
            imp(i, guia ? 5 : 9, Texto(R, QStringLiteral("DESCRICAO")));
            imp(i, 76, CelulaPeso(Numero(R, QStringLiteral("PESO")), 15));
            imp(i, guia ? 96 : 97, CelulaQuantidade(Numero(R, QStringLiteral("VOLUME")), guia ? 9 : 10));
            imp(i, guia ? 115 : 110, Texto(R, QStringLiteral("NATUREZA")));
            totalVolume += Numero(R, QStringLiteral("VOLUME"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ultimaLinha = i;
            ++i;
        }

        if (F.Memo1->Lines()->Count() > 0 || i - P < N) {
            if (i - P >= N)
                quebraPagina();
            // Right after a page break there are no items above, so no separator is printed.
            if (i != P) {
                imp(i, guia ? 5 : 9, RepeteCaractere(QLatin1Char('*'), guia ? 74 : 73), normal);
                ++i;
            }
        }

        // When the items and the separator leave no line for the observation on the last page,
        // the observation goes on a new page instead of being left out.
        // The certificate leaves out a last piece of one character; the guide prints any text.
        auto resta = [&] { return guia ? !texto.isEmpty() : texto.size() > 1; };
        // In the guide, 13 items and the separator use 14 lines, so 14 < 14 fails and a remaining
        // text starts a new page; with no text, this block is skipped.
        const bool cabe = i - P < linhasObservacao;
        if (cabe || resta()) {
            // Runs until the text is used up and the observation area is full. Each pass removes
            // 126 characters, so it ends.
            while (resta() || i - P < linhasObservacao) {
                if (i - P >= linhasObservacao)
                    quebraPagina();
                // Pads the last piece with X, and once the text is used up fills whole lines with
                // it: 130 characters print as 126, then 4 followed by 122 X.
                if (texto.size() < 126)
                    texto += RepeteTexto(QStringLiteral("X"), int(126 - texto.size()));
                imp(i, guia ? 5 : 9, F.RemoveQuebrasLinha(Trim(texto.left(126))));
                texto.remove(0, 126);
                ++i;
            }
        }
        cabecalho();
    }

private:
    void imp(int linha, int coluna, const QString &texto, TFonte fonte = comp17)
    {
        Pr->ImpF(linha, coluna, texto, fonte, clNone);
    }
    void zeraTotais()
    {
        totalPeso = 0;
        totalVolume = 0;
    }

    // The order matters: cabecalho() must print on the old page with that page's totals, before
    // the new page starts and the totals return to zero. Totals are thus per page, not for the
    // whole document.
    void quebraPagina()
    {
        cabecalho();
        // Marks the row of the last item printed, not the row the counter has reached.
        if (!guia)
            imp(ultimaLinha, 124, QStringLiteral("CONTINUA..."));
        i = P;
        Pr->Novapagina();
        zeraTotais();
    }

    // Writes to absolute rows and columns, so it can run after the body. The certificate returns
    // early; what follows is the guide's own set of positions.
    void cabecalho()
    {
        const CelulasData data = DataEmCelulas(Hoje(), !guia);
        const QString temperatura = F.Edit10->Text() + QLatin1Char(' ') + F.Edit11->Text();
        const QString lacre = F.Edit6->Text() + QStringLiteral(" / ") + F.Edit14->Text();
        if (!guia) {
            imp(24, 22, F.Edit8->Text());
            imp(24, 52, F.Edit9->Text());
            imp(24, 76, CelulaPeso(totalPeso, 15));
            imp(24, 97, CelulaQuantidade(totalVolume, 10));
            imp(24, 116, temperatura);
            imp(26, 86, remetente);
            imp(27, 86, consignatario);
            imp(28, 36, F.Edit14->Text());
            imp(28, 86, embarcador);
            imp(29, 29, F.Edit3->Text());
            imp(29, 86, destino);
            imp(30, 30, F.Edit5->Text());
            imp(30, 86, lacre);
            imp(31, 61, F.Edit7->Text());
            imp(34, 76, data.Dia, normal);
            imp(34, 86, data.Mes, normal);
            imp(34, 126, data.Ano, normal);
            return;
        }
        imp(27, 18, F.Edit8->Text());
        imp(27, 58, F.Edit9->Text());
        imp(27, 76, CelulaPeso(totalPeso, 15));
        imp(27, 96, CelulaQuantidade(totalVolume, 9));
        imp(27, 122, temperatura);
        imp(29, 28, F.Edit12->Text());
        imp(29, 84, remetente);
        imp(31, 28, QStringLiteral("CARIMBO OFICIAL"));
        imp(31, 84, consignatario);
        imp(32, 35, F.Edit14->Text());
        imp(32, 86, embarcador);
        imp(34, 33, F.Edit3->Text());
        imp(34, 84, destino);
        imp(35, 35, F.Edit5->Text());
        imp(35, 84, lacre);
        imp(37, 74, F.Edit7->Text());
        imp(39, 72, Texto(F.Q_Empresa, QStringLiteral("DESCRICAO_CIDADE")));
        imp(39, 98, data.Dia, normal);
        imp(39, 110, data.Mes, normal);
        imp(39, 128, data.Ano, normal);
    }

    TF_CertificadoInspecaoAvulsa &F;
    bool guia;
    TQuery *R;
    TRDprint *Pr;
    int P;
    int N;
    int linhasObservacao;
    int i = 0;
    int ultimaLinha = 0;
    double totalPeso = 0;
    double totalVolume = 0;
    QString consignatario;
    QString destino;
    QString remetente;
    QString embarcador;
};

// A new Avulso for each print starts with fresh counters and totals, so nothing carries over from
// an earlier print.
void imprime(TF_CertificadoInspecaoAvulsa *&F, bool guia)
{
    TF_CertificadoInspecaoAvulsa &form = FormularioInformado(F);
    ExecutaImpressao(form, [&] { Avulso(form, guia).Executa(); });
}

}  // namespace

void ImprimeCertificadoSanitarioAvulsoSolvaro(TF_CertificadoInspecaoAvulsa *&F) { imprime(F, false); }
void ImprimeGuiaTransitoAvulsoSolvaro(TF_CertificadoInspecaoAvulsa *&F) { imprime(F, true); }
