// The rule runner: the first refusal is shown with its kind, the focus moves after the message,
// the save aborts silently; a question answered "Yes" lets the next rule run.
#include "support/erp_test_qstring.h"

#include <C_RegrasGravacao.h>
#include <core/exceptions.h>
#include <ui/testing.h>

#include <gtest/gtest.h>

using namespace regras;

namespace {

// One kind of refusal and what the user should see of it. resposta is the button pressed on a
// question, and aborta tells whether the save must then stop.
struct Caso {
    const char *nome;
    TRecusa recusa;
    TModalResult resposta;   // mrNone: no question
    bool aborta;
    TMessageKind forma;
    TMsgDlgType tipo;
    const char *titulo;   // nullptr: the dialog's standard caption
};

}   // namespace

TEST(RegrasGravacao, EachKindIsShownAsItsDialogAndMovesTheFocusAfterIt)
{
    ui::testing::Environment ui;
    // Only a question answered mrYes goes on; a No aborts like the plain refusals. ComTitulo keeps
    // the warning type but changes the form to a message box, the one case whose caption is
    // checked.
    const Caso casos[] = {
        {"aviso", Aviso("a"), mrNone, true, TMessageKind::MessageDlg, mtWarning, nullptr},
        {"erro", Erro("e"), mrNone, true, TMessageKind::MessageDlg, mtError, nullptr},
        {"informacao", Informacao("i"), mrNone, true, TMessageKind::MessageDlg, mtInformation, nullptr},
        {"pergunta sim", Pergunta("p"), mrYes, false, TMessageKind::MessageDlg, mtConfirmation, nullptr},
        {"pergunta nao", Pergunta("p"), mrNo, true, TMessageKind::MessageDlg, mtConfirmation, nullptr},
        {"caixa com titulo", ComTitulo(Aviso("t"), "Advertência"), mrNone, true, TMessageKind::MessageBox,
         mtWarning, "Advertência"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ui.messages.Clear();
        QStringList passos;
        // A copy, since the table is constant and each case needs a Foco that writes to its own
        // passos.
        TRecusa recusa = c.recusa;
        recusa.Foco = [&] {
            EXPECT_EQ(ui.messages.Count(), 1) << "the focus moves after the message";
            passos << "foco";
        };
        // The answer is registered for this message text before the rules run, as the question is
        // asked inside ExecutaRegras.
        if (c.resposta != mrNone)
            ui.messages.Answer(c.resposta, recusa.Mensagem);
        // The refusal stands between two rules that pass, so passos shows both that the earlier
        // rule ran and whether the later one was reached.
        const TListaRegras lista{
            {"Passa", [&] { passos << "primeira"; return Passa(); }},
            {"Recusa", [&]() -> TResultadoRegra { passos << "recusa"; return recusa; }},
            {"Depois", [&] { passos << "depois"; return Passa(); }},
        };
        bool abortou = false;
        // Only EAbort counts as the silent stop; another exception would fail the test.
        try {
            ExecutaRegras(lista);
        } catch (const EAbort &) {
            abortou = true;
        }
        EXPECT_EQ(abortou, c.aborta);
        ASSERT_EQ(ui.messages.Count(), 1);
        const auto &m = ui.messages.Last();
        EXPECT_EQ(m.Kind, c.forma);
        EXPECT_EQ(m.Type, c.tipo);
        EXPECT_EQ(m.Text, recusa.Mensagem);
        if (c.titulo) {
            EXPECT_EQ(m.Caption, QString::fromUtf8(c.titulo));
        }
        // After a Yes the focus does not move and the last rule runs. In every other case the
        // focus moves and the list ends there.
        const QStringList esperado = c.aborta ? QStringList{"primeira", "recusa", "foco"}
                                              : QStringList{"primeira", "recusa", "depois"};
        EXPECT_EQ(passos, esperado);
    }
}

TEST(RegrasGravacao, SilentRefusalOnlyMovesTheFocusAndOneRuleRunsByName)
{
    ui::testing::Environment ui;
    bool focou = false;
    int depois = 0;
    const TListaRegras lista{
        {"CategoriaAtiva", [&]() -> TResultadoRegra { return Silenciosa([&] { focou = true; }); }},
        {"SerieNaFaixa", [&]() -> TResultadoRegra { ++depois; return Erro("fora da faixa"); }},
    };
    // Even with no message to show, the refusal has to move the focus and stop the save.
    EXPECT_THROW(ExecutaRegras(lista), EAbort);
    EXPECT_TRUE(focou);
    EXPECT_EQ(ui.messages.Count(), 0);
    EXPECT_EQ(depois, 0) << "no rule runs after a refusal";

    // Picks the rule by name and runs it alone. The refusal comes back as a value: no message, no
    // abort, and CategoriaAtiva before it does not get in the way.
    const TResultadoRegra r = VerificaRegra(lista, "SerieNaFaixa");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Tipo, TTipoRecusa::Erro);
    EXPECT_EQ(r->Mensagem, "fora da faixa");
    EXPECT_EQ(ui.messages.Count(), 0) << "a single rule is checked, not shown";
    EXPECT_EQ(NomesRegras(lista), (QStringList{"CategoriaAtiva", "SerieNaFaixa"}));
    // An unknown name raises an error, since returning no refusal would look like a rule that
    // passed.
    EXPECT_THROW(VerificaRegra(lista, "RegraQueNaoExiste"), Exception);
}
