// A multi-line page control: its tabs wrap onto as many rows as its width needs, each showing its
// caption whole, the row of the current tab next to the pages, and a click on any row's tab
// brings its page as a user's choice does.
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

using namespace ui::testing;

namespace {

const char *const kTitulos[] = {"Parâmetros Gerais", "Estoque", "Pedido", "Faturamento", "Frete", "Expedição",
                                "Recepção de Produtos", "ICMS", "Crédito e Cobrança",
                                "Certificado Inspeção Sanitária", "Devolução Nota de Saída", "Integração"};

TEST(PageControlRows, TabsWrapWholeAndAClickOnAnyRowBringsItsPage)
{
    Environment ui;
    auto *f = TComponent::Create<TForm>(&ui.app());
    f->resize(1600, 400);
    auto *pages = new TPageControl(f);
    pages->SetMultiLine(true);
    std::vector<TTabSheet *> abas;
    for (const char *t : kTitulos) {
        abas.push_back(new TTabSheet(f, pages));
        abas.back()->SetCaption(QString::fromUtf8(t));
    }
    abas[4]->SetTabVisible(false);
    int mudancas = 0;
    pages->OnChange = [&](TObject *) { ++mudancas; };
    f->Show();
    auto *qt = dynamic_cast<QTabWidget *>(pages->Widget());
    QTabBar *barra = qt->tabBar();
    const QFontMetrics fm(barra->font());

    const struct {
        int largura;
        int linhasMinimas, linhasMaximas;
    } casos[] = {{1500, 1, 1}, {700, 2, 3}, {260, 6, 11}};
    for (const auto &caso : casos) {
        pages->SetBounds(0, 0, caso.largura, 300);
        Idle();
        QCoreApplication::sendPostedEvents();
        const std::string onde = "largura " + std::to_string(caso.largura);
        QList<int> topos;
        std::vector<QRect> retangulos;
        for (TTabSheet *aba : abas) {
            const QRect r = pages->TabRect(aba);
            if (!aba->TabVisible()) {
                EXPECT_TRUE(r.isEmpty()) << onde;
                continue;
            }
            // Inside the bar, its caption whole, over no other tab.
            EXPECT_TRUE(barra->rect().contains(r)) << onde << " " << aba->Caption().toStdString();
            EXPECT_GE(r.width(), fm.horizontalAdvance(aba->Caption())) << onde << " " << aba->Caption().toStdString();
            for (const QRect &outro : retangulos)
                EXPECT_FALSE(r.intersects(outro)) << onde << " " << aba->Caption().toStdString();
            retangulos.push_back(r);
            if (!topos.contains(r.top()))
                topos << r.top();
        }
        EXPECT_GE(topos.size(), caso.linhasMinimas) << onde;
        EXPECT_LE(topos.size(), caso.linhasMaximas) << onde;
        // The pages start below the last row.
        EXPECT_GE(pages->ActivePage()->Widget()->mapTo(qt, QPoint(0, 0)).y(), barra->y() + barra->height()) << onde;
    }

    // A tab of a row away from the pages: a click brings its page and its row next to them.
    TTabSheet *alvo = nullptr;
    int fundo = 0;
    for (TTabSheet *aba : abas)
        fundo = std::max(fundo, pages->TabRect(aba).bottom());
    for (TTabSheet *aba : abas)
        if (aba->TabVisible() && pages->TabRect(aba).bottom() < fundo) {
            alvo = aba;
            break;
        }
    ASSERT_NE(alvo, nullptr);
    const QPoint ponto = pages->TabRect(alvo).center();
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(ponto), QPointF(barra->mapToGlobal(ponto)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(barra, &clique);
    Idle();
    EXPECT_EQ(pages->ActivePage(), alvo);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(pages->TabRect(alvo).bottom(), fundo);
    f->Free();
}

}  // namespace
