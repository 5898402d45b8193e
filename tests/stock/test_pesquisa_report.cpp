// The multi-select lookup: what it returns for each way of closing it, the active filter, the
// word search with a bound word, and a failing statement.
#include "estoque_fixture.h"
#include "support/erp_test_qstring.h"

#include <ui/uitypes.h>

using namespace ui::testing;

namespace {

class PesquisaReport : public EstoqueTest {
protected:
    const QString sql = "SELECT 0 SEL, A.CODIGO_ALMOXARIFADO \"Código\", A.NOME \"Descrição\", A.ATIVO"
                        "  FROM MIRVO_MAT.ALMOXARIFADO A ORDER BY 2";
    std::unique_ptr<QStringList> abre(const QString &s, std::function<void(TF_PesquisaGlobal5Report &)> script,
                                      bool multipla = true)
    {
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = s;
        F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = multipla;
        ui->modals.Expect<TF_PesquisaGlobal5Report>(script);
        return F_PesquisaGlobal5Report->Open();
    }
};

TEST_F(PesquisaReport, WhatEachWayOfClosingReturns)
{
    // Rows, none ticked, OK: an empty list.
    auto r = abre(sql, [](TF_PesquisaGlobal5Report &f) {
        EXPECT_EQ(f.Query->RecordCount(), 3) << "active warehouses only at first";
        Click(f.B_OK);
    });
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isEmpty());
    EXPECT_FALSE(F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao) << "parameters reset";

    // Ticked rows in query order.
    r = abre(sql, [](TF_PesquisaGlobal5Report &f) {
        ToggleCheck(f.DBGrid1, 2, 0);
        ToggleCheck(f.DBGrid1, 0, 0);
        Click(f.B_OK);
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (QStringList{"10", "20"}));

    // A single row is returned even unticked.
    r = abre("SELECT 0 SEL, 10 CODIGO, 'UM' NOME", [](TF_PesquisaGlobal5Report &f) { Click(f.B_OK); });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList{"10"});

    // Esc: no list, parameters reset.
    r = abre(sql, [](TF_PesquisaGlobal5Report &f) { PressKey(&f, VK_ESCAPE); });
    EXPECT_FALSE(r);
    EXPECT_TRUE(F_PesquisaGlobal5Report->parametrosPesquisa.Sql.isEmpty());
}

TEST_F(PesquisaReport, ActiveFilterColoursAndWordSearch)
{
    // Only the inactive warehouses: the one there is confirms at once, with no word typed.
    auto r = abre(sql, [this](TF_PesquisaGlobal5Report &f) {
        EXPECT_TRUE(f.Pnl_Ativo->Visible());
        Click(f.ckAtivos);
        ClickMenu(f.Localizar1);
        EXPECT_EQ(ui->messages.Last().Text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        EXPECT_FALSE(f.ModalResult() == mrOk);
        Click(f.ckInativos);
        ClickMenu(f.Localizar1);
        ASSERT_EQ(f.Query->RecordCount(), 1);
        EXPECT_EQ(f.ModalResult(), mrOk) << "a single row found confirms the dialog";
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList{"12"});

    r = abre(sql, [](TF_PesquisaGlobal5Report &f) {
        Click(f.ckInativos);
        ClickMenu(f.Localizar1);
        ASSERT_EQ(f.Query->RecordCount(), 4);
        // Inactive rows red, active ones black (the focused row has its own colours).
        TCellStyle ativo, inativo;
        f.DBGrid1->OnGetCellStyle(f.DBGrid1, 1, f.DBGrid1->Columns(1), ativo);
        f.DBGrid1->OnGetCellStyle(f.DBGrid1, 2, f.DBGrid1->Columns(1), inativo);
        EXPECT_EQ(ativo.FontColor, clBlack);
        EXPECT_EQ(inativo.FontColor, clRed);
        // A word with a quote is only a value.
        Type(f.Word_Search, "O'B");
        ClickMenu(f.Localizar1);
        EXPECT_EQ(f.Query->RecordCount(), 0);
        // One match confirms at once.
        f.Word_Search->SetText("");
        Type(f.Word_Search, "nor");
        ClickMenu(f.Localizar1);
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringList{"20"});
}

// Enter in the word runs the search; it does not confirm the dialog as the menu's Enter does
// elsewhere in it.
TEST_F(PesquisaReport, EnterInTheWordSearches)
{
    auto r = abre("SELECT 0 SEL, V CODIGO, N NOME FROM (VALUES (1, 'ABC'), (2, 'ABD'), (3, 'XYZ')) X(V, N)",
                  [](TF_PesquisaGlobal5Report &f) {
                      ASSERT_EQ(f.Query->RecordCount(), 3);
                      Type(f.Word_Search, "ab");
                      PressKey(f.Word_Search, VK_RETURN);
                      EXPECT_EQ(f.Query->RecordCount(), 2);
                      EXPECT_EQ(f.ModalResult(), mrNone);
                      Click(f.B_Cancela);
                  });
    EXPECT_FALSE(r);
}

// Showing the dialog searches again with what the search bar holds, whether or not the list has
// an active column, and selects the word so that typing replaces it.
TEST_F(PesquisaReport, ShowingSearchesWithTheWordLeftInTheBar)
{
    const QString semAtivo = "SELECT 0 SEL, V CODIGO, N NOME FROM (VALUES (1, 'ABC'), (2, 'ABD'), (3, 'XYZ')) X(V, N)";
    auto r = abre(semAtivo, [](TF_PesquisaGlobal5Report &f) {
        EXPECT_FALSE(f.Pnl_Ativo->Visible());
        EXPECT_EQ(f.Query->RecordCount(), 3);
        Type(f.Word_Search, "ab");
        ClickMenu(f.Localizar1);
        EXPECT_EQ(f.Query->RecordCount(), 2);
        Click(f.B_Cancela);
    });
    EXPECT_FALSE(r);
    for (const QString &s : {semAtivo, sql}) {
        SCOPED_TRACE(s.toStdString());
        r = abre(s, [](TF_PesquisaGlobal5Report &f) {
            EXPECT_EQ(f.Word_Search->Text(), "ab");
            EXPECT_EQ(f.Word_Search->SelLength(), 2) << "the word left from the last use is selected";
            EXPECT_EQ(f.Query->RecordCount(), f.Pnl_Ativo->Visible() ? 0 : 2) << "searched with that word";
            Click(f.B_Cancela);
        });
        EXPECT_FALSE(r);
    }
}

// A % or _ typed in the word is a character to find, not a wildcard, for every LIKE operator.
// (Each search finds two rows or none: a single row found would confirm the dialog.)
TEST_F(PesquisaReport, TypedWildcardsMatchThemselves)
{
    const QString s = "SELECT 0 SEL, V CODIGO, N NOME FROM (VALUES (1, '10% OFF'), (2, '10X OFF'), (3, '10%X'),"
                      " (4, 'A_B'), (5, 'C_B'), (6, 'AXB')) X(V, N)";
    auto r = abre(s, [](TF_PesquisaGlobal5Report &f) {
        ASSERT_EQ(f.Query->RecordCount(), 6);
        f.ComboBox1->SetItemIndex(f.ComboBox1->Items()->IndexOf("NOME"));
        ASSERT_GE(f.ComboBox1->ItemIndex(), 0);
        struct Caso { const char *operador, *palavra; int linhas; } casos[] = {
            {"Contendo", "0%", 2}, {"Iniciado", "10%", 2}, {"Finalizado", "_B", 2}, {"Contendo", "%", 2},
            {"Contendo", "_X", 0},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.operador) + " " + c.palavra);
            f.ComboBox2->SetItemIndex(f.ComboBox2->Items()->IndexOf(c.operador));
            ASSERT_GE(f.ComboBox2->ItemIndex(), 0);
            f.Word_Search->SetText(c.palavra);
            PressKey(f.Word_Search, VK_RETURN);
            EXPECT_EQ(f.Query->RecordCount(), c.linhas);
        }
        Click(f.B_Cancela);
    });
    EXPECT_FALSE(r);
}

TEST_F(PesquisaReport, AFailingStatementGoesToTheErrorDialog)
{
    F_Erro = TComponent::Create<TF_Erro>(&ui->app());
    bool erroMostrado = false;
    ui->modals.Expect<TF_Erro>([&](TF_Erro &e) {
        erroMostrado = true;
        EXPECT_TRUE(e.sMensagemTecnica.contains("nao_existe")) << e.sMensagemTecnica.toStdString();
        e.Close();
    });
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = "SELECT 0 SEL, X FROM nao_existe";
    F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_FALSE(F_PesquisaGlobal5Report->Open());
    EXPECT_TRUE(erroMostrado);
    EXPECT_TRUE(F_PesquisaGlobal5Report->parametrosPesquisa.Sql.isEmpty());
    F_Erro->Free();
    F_Erro = nullptr;
}

}  // namespace
