// The editor's room: it can be resized, and every bound control that is not hidden by a rule can
// be scrolled into view on its page.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

#include <ui/dbgrids.h>

#include <QScrollArea>

using namespace ui::testing;

namespace {

class EditorLayout : public EditorTest {};

// Decides which components the scroll test covers. Grids are matched by their base class, so
// derived grids count too; a bound control of a class not listed here goes unchecked.
bool Ligado(TComponent *c)
{
    return dynamic_cast<TDBEdit *>(c) || dynamic_cast<TDBCheckBox *>(c) || dynamic_cast<TDBRadioGroup *>(c)
           || dynamic_cast<TDBLookupComboBox *>(c) || dynamic_cast<TDBMemo *>(c) || dynamic_cast<TCustomDBGrid *>(c);
}

// Shown unless a rule hid it (the pages around it count as shown: they are brought forward).
bool Exibido(TControl *c)
{
    for (TControl *p = c; p; p = p->Parent())
        if (!dynamic_cast<TTabSheet *>(p) && !p->Visible())
            return false;
    return true;
}

// Climbing the parents meets the innermost page first, so each one is inserted at the front and
// the activation runs from the outermost page inwards.
void TrazPaginas(TControl *c)
{
    std::vector<TTabSheet *> paginas;
    for (TControl *p = c->Parent(); p; p = p->Parent())
        if (auto *ts = dynamic_cast<TTabSheet *>(p))
            paginas.insert(paginas.begin(), ts);
    for (TTabSheet *ts : paginas)
        ts->PageControl()->SetActivePage(ts);
}

TEST_F(EditorLayout, EveryBoundControlCanBeScrolledIntoViewAndTheEditorResizes)
{
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        EXPECT_EQ(f.BorderStyle(), bsSizeable);
        QWidget *janela = f.Widget();
        // Smaller than the opening size, so the pages have to rely on scrolling.
        f.SetBounds(0, 0, 900, 600);
        EXPECT_EQ(f.Width(), 900);
        EXPECT_EQ(f.Height(), 600);
        int verificados = 0;
        QStringList fora;
        for (int i = 0; i < f.ComponentCount(); ++i) {
            auto *c = dynamic_cast<TControl *>(f.Components(i));
            if (!c || !Ligado(c) || !Exibido(c))
                continue;
            TrazPaginas(c);
            // The layout must settle on the newly shown page before scrolling, or the positions
            // measured below would be stale.
            f.AlignControls();
            Idle();
            MostraNaRolagem(c);
            QWidget *w = c->Widget();
            // A point 2 pixels inside the top left corner stands for the control. It must lie
            // within the window and within the viewport of every scroll area around it.
            const QPoint canto = w->mapTo(janela, QPoint(2, 2));
            bool visivel = janela->rect().contains(canto);
            for (QWidget *p = w->parentWidget(); p && visivel; p = p->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(p))
                    visivel = area->viewport()->rect().contains(w->mapTo(area->viewport(), QPoint(2, 2)));
            if (!visivel)
                fora << c->Name();
            ++verificados;
        }
        // Guards against passing with few or no controls checked, for instance if the filters
        // started rejecting them.
        EXPECT_GT(verificados, 250);
        EXPECT_TRUE(fora.isEmpty()) << fora.join(", ").toStdString();
        Click(f.B_Sair);
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
}

}  // namespace
