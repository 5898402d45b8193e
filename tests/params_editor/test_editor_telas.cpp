// Every page of the parameter editor at its opening size on the demo database: each control the
// user can reach shows whole once scrolled to, its caption fits, nothing overlaps, and a page
// scrolls in one area; a picture of each page for a person to look at.
#include "demo_fixture.h"
#include "editor_fixture.h"
#include "telas_visiveis.h"

#include <U_ParametrosVendaDetalhe.h>

#include <ui/testing.h>

#include <QCoreApplication>

using namespace ui::testing;

namespace {

// The page's path of captions, the top page first.
QStringList Caminho(TTabSheet *ts)
{
    QStringList caminho;
    for (TControl *p = ts; p; p = p->Parent())
        if (auto *s = dynamic_cast<TTabSheet *>(p))
            caminho.prepend(s->Caption());
    return caminho;
}

void Traz(TTabSheet *ts)
{
    std::vector<TTabSheet *> paginas;
    for (TControl *p = ts; p; p = p->Parent())
        if (auto *s = dynamic_cast<TTabSheet *>(p))
            paginas.insert(paginas.begin(), s);
    for (TTabSheet *s : paginas)
        if (s->PageControl()->ActivePage() != s)
            SelectPage(s->PageControl(), s);
}

QString NomeDoArquivo(const QStringList &caminho)
{
    QString nome = QStringLiteral("params_") + caminho.join(QLatin1Char('_'));
    for (QChar &c : nome)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return nome;
}

TEST_F(EditorDemo, EveryPageShowsItsControlsWholeAtTheOpeningSize)
{
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    const QString saida = QString::fromStdString(erptest::outputDir());
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        EXPECT_EQ(f.Width(), 960);
        EXPECT_EQ(f.Height(), 720);
        std::vector<TTabSheet *> paginas;
        for (int i = 0; i < f.ComponentCount(); ++i)
            if (auto *ts = dynamic_cast<TTabSheet *>(f.Components(i)); ts && ts->TabVisible())
                paginas.push_back(ts);
        EXPECT_GT(paginas.size(), 40u);
        for (TTabSheet *ts : paginas) {
            const QStringList caminho = Caminho(ts);
            Traz(ts);
            f.AlignControls();
            Idle();
            // The scroll areas show or hide their bars by queued calls.
            QCoreApplication::sendPostedEvents();
            SaveScreenshot(&f, saida, NomeDoArquivo(caminho));
            const QStringList problemas = telas::ProblemasDaPagina(ts->Widget());
            EXPECT_TRUE(problemas.isEmpty()) << caminho.join(" > ").toStdString() << ":\n  "
                                             << problemas.join("\n  ").toStdString();
        }
        // The load-list limit reads as one row: its box, the days, their unit.
        auto *limita = f.Controle<TCheckBox>("cbLimitaDataRomaneio");
        auto *dias = f.Controle<TDBEdit>("edDiasDataRomaneio");
        auto *unidade = f.Controle<TLabel>("lbUnidadeedDiasDataRomaneio");
        EXPECT_EQ(limita->Caption(), QStringLiteral("Limitar Data do Romaneio até"));
        EXPECT_EQ(unidade->Caption(), QStringLiteral("Dias"));
        EXPECT_EQ(dias->Top(), limita->Top());
        EXPECT_GT(dias->Left(), limita->Left() + limita->Widget()->fontMetrics().horizontalAdvance(limita->Caption()));
        EXPECT_GT(unidade->Left(), dias->Left() + dias->Width());
        // The client label's print modes, further down the dispatch tab.
        Traz(f.Aba(QStringLiteral("Expedição")));
        MostraNaRolagem(f.Expedicao().Editor("ImprimeEtqCliente"));
        QCoreApplication::sendPostedEvents();
        SaveScreenshot(&f, saida, "params_Expedição_forma_impressao");
        SaiSemGravar(f);
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
}

}  // namespace
