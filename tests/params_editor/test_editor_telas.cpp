// Every page of the parameter editor at its opening size on the demo database: each control the
// user can reach shows whole once scrolled to, its caption fits, nothing overlaps, and a page
// scrolls in one area; a picture of each page for a person to look at.
#include "demo_fixture.h"
#include "editor_fixture.h"
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"
#include "telas_visiveis.h"

#include <U_ParametrosVendaDetalhe.h>
#include <U_ParametrosVendaDetalheCertificadoInspecao.h>
#include <U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h>
#include <U_ParametrosVendaDetalheExcecoes.h>
#include <U_ParametrosVendaDetalheFornecedorUF.h>
#include <U_ParametrosVendaDetalheHistoricoDadosAdicionais.h>
#include <U_ParametrosVendaDetalheModalidadeFrete.h>
#include <U_ParametrosVendaDetalheParticipaCreditoCobranca.h>
#include <U_ParametrosVendaDetalheReprocessarMaiorAcumulo.h>
#include <U_ParametrosVendaDetalheReprocessarMaiorExposicao.h>

#include <ui/testing.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

using namespace ui::testing;

namespace {

// The page's path of captions, the top page first.
QStringList Caminho(TTabSheet *ts)
{
    QStringList caminho;
    // The walk starts at the page itself, so its own caption ends up last in the path.
    for (TControl *p = ts; p; p = p->Parent())
        if (auto *s = dynamic_cast<TTabSheet *>(p))
            caminho.prepend(s->Caption());
    return caminho;
}

// Opens every page around ts, outermost first, and then ts itself. Pages already in front are
// skipped, so their page control gets no needless selection.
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

// Builds a file name from a caption path: {"Pedido", "Data Entrega"} becomes "params_Pedido_Data
// Entrega" and then "params_Pedido_Data_Entrega". Accented letters count as letters and stay;
// spaces, bars and brackets turn into underscores, so captions differing only in such signs would
// share one file.
QString NomeDoArquivo(const QStringList &caminho)
{
    QString nome = QStringLiteral("params_") + caminho.join(QLatin1Char('_'));
    for (QChar &c : nome)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return nome;
}

// Visits each visible tab in turn and gathers the layout problems per page, so one bad page does
// not hide the others.
TEST_F(EditorDemo, EveryPageShowsItsControlsWholeAtTheOpeningSize)
{
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    const QString saida = QString::fromStdString(erptest::outputDir());
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        EXPECT_EQ(f.Width(), 960);
        EXPECT_EQ(f.Height(), 720);
        std::vector<TTabSheet *> paginas;
        // Only pages whose tab is visible are collected, since the user cannot reach the rest. The
        // list is complete before the first page is brought forward.
        for (int i = 0; i < f.ComponentCount(); ++i)
            if (auto *ts = dynamic_cast<TTabSheet *>(f.Components(i)); ts && ts->TabVisible())
                paginas.push_back(ts);
        // Keeps the loop below from passing on a nearly empty list.
        EXPECT_GT(paginas.size(), 40u);
        for (TTabSheet *ts : paginas) {
            const QStringList caminho = Caminho(ts);
            Traz(ts);
            // Alignment, idle work and posted events come in this order after each page change, so
            // that both the picture and the measurements see the final layout.
            f.AlignControls();
            Idle();
            // The scroll areas show or hide their bars by queued calls; the picture shows the
            // page from its top, as it opens.
            QCoreApplication::sendPostedEvents();
            // An inner page shows from the top of the tab rows inside its top page.
            TControl *interna = nullptr;
            // Climbing towards PageControl1 overwrites interna at each page control met, so it
            // ends as the outermost one inside the top page. For a top page the loop ends at once
            // and interna stays null.
            for (TControl *p = ts->PageControl(); p && p != f.PageControl1; p = p->Parent())
                if (dynamic_cast<TPageControl *>(p))
                    interna = p;
            // The scroll value is the height of that inner page control within the scrolled
            // content, or 0 for a top page. A top page without a scroll area of this name is left
            // as it is.
            if (auto *area = f.PageControl1->ActivePage()->Widget()->findChild<QScrollArea *>(QStringLiteral("rolagem")))
                area->verticalScrollBar()->setValue(interna ? interna->Widget()->mapTo(area->widget(), QPoint(0, 0)).y() : 0);
            SaveScreenshot(&f, saida, NomeDoArquivo(caminho));
            {
                SCOPED_TRACE(caminho.join(" > ").toStdString());
                // A page with no shown controls would pass the fit check trivially, so emptiness
                // is a failure of its own.
                EXPECT_FALSE(erptest::ShownControls(ts->Widget()).empty());
                erptest::ExpectControlsFit(ts->Widget());
            }
            // Joins the problems inside the page with those of the tab row that leads to it, and
            // reports both under the page's path.
            const QStringList problemas = telas::ProblemasDaPagina(ts->Widget()) + telas::AbasCortadas(ts->PageControl());
            EXPECT_TRUE(problemas.isEmpty()) << caminho.join(" > ").toStdString() << ":\n  "
                                             << problemas.join("\n  ").toStdString();
        }
        // The load-list limit reads as one row: its box, the days, their unit.
        auto *limita = f.Controle<TCheckBox>("cbLimitaDataRomaneio");
        auto *dias = f.Controle<TDBEdit>("edDiasDataRomaneio");
        auto *unidade = f.Controle<TLabel>("lbUnidadeedDiasDataRomaneio");
        EXPECT_EQ(limita->Caption(), QStringLiteral("Limitar Data do Romaneio até"));
        EXPECT_EQ(unidade->Caption(), QStringLiteral("Dias"));
        // Equal tops place the box and the days on one line. The next two checks fix the order
        // from left to right: the days start beyond the width of the caption text, and the unit
        // starts beyond the right edge of the days.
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

// A dialog as it opens: every control whole, a picture; then it closes without saving.
template <class TDialogo>
void Olha(ui::testing::Environment &ui, const QString &saida, const char *imagem, std::function<void()> abre)
{
    // Set from inside the script. Without it, a button that opens nothing would skip every check
    // in the script and go unnoticed.
    bool aberto = false;
    ui.modals.Expect<TDialogo>([&](TDialogo &d) {
        aberto = true;
        QCoreApplication::sendPostedEvents();
        SaveScreenshot(&d, saida, QString::fromLatin1(imagem));
        {
            SCOPED_TRACE(imagem);
            erptest::ExpectControlsFit(d.Widget());
        }
        const QStringList problemas = telas::ProblemasDaPagina(d.Widget());
        EXPECT_TRUE(problemas.isEmpty()) << imagem << ":\n  " << problemas.join("\n  ").toStdString();
        // Goes through all components of the dialog, but checks the titles of visible grids only.
        for (int i = 0; i < d.ComponentCount(); ++i)
            if (auto *grade = dynamic_cast<TCustomDBGrid *>(d.Components(i)); grade && grade->Visible())
                erptest::ExpectTitlesFit(grade);
        // The branch is compiled only for dialogs derived from TF_DetailGrid5, so the others need
        // no MainTable. A dialog that opens with a record in insert or edit state has it cancelled
        // first, so that the exit click finds nothing pending.
        if constexpr (std::is_base_of_v<TF_DetailGrid5, TDialogo>)
            if (d.MainTable && d.MainTable->Active() && d.MainTable->State() != dsBrowse)
                d.MainTable->Cancel();
        Click(d.B_Sair);
        EXPECT_TRUE(d.ModalClosed()) << imagem;
    });
    // Runs the caller's click, which returns after the modal dialog has closed; only then can
    // aberto be judged.
    abre();
    EXPECT_TRUE(aberto) << imagem;
}

// Sets the switches first, then opens each dialog from its own button and page, one after another,
// within a single run of the editor.
TEST_F(EditorDemo, EveryDialogOfTheEditorShowsItsControlsWhole)
{
    // The switches that let the dispatch exemptions and the typing-hour exceptions open.
    MainTable->Edit();
    MainTable->FieldByName("CONFIRMA_PESO_EXPEDICAO_TENDAL")->SetValue(1);
    MainTable->FieldByName("ATIVA_HORARIO_PEDIDOS")->SetValue(1);
    MainTable->FieldByName("PROCESSA_MAIOR_ACUMULO")->SetValue(1);
    MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetValue(1);
    // Posted before the editor exists, so it opens on a record that already carries the switches.
    MainTable->Post();
    // The anticipated ICMS-ST group, where the suppliers per state are configured.
    exec("UPDATE mirvo.config_mirvo SET utiliza_icms_st_antecipado = 1");
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    const QString saida = QString::fromStdString(erptest::outputDir());
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        // Returns a click to be run later: the button is looked up by name only when Olha calls
        // it, after its expectation is in place. The name is kept as a bare pointer, which suits
        // the string literals passed here.
        auto clica = [&](const char *botao) { return [&f, botao] { Click(f.Controle<TSpeedButton>(QString::fromLatin1(botao))); }; };
        // Before each dialog, the page holding its button is brought to the front, so the click
        // happens where a user would make it.
        Traz(f.Aba(QStringLiteral("Faturamento|Dados Adicionais Danfe")));
        Olha<TF_ParametrosVendaDetalheHistoricoDadosAdicionais>(*ui, saida, "params_dialogo_historico_danfe",
                                                                [&] { Click(f.Danfe().b_modificaDanfe); });
        Traz(f.Aba(QStringLiteral("Faturamento|Frete|Modalidade")));
        Olha<TF_ParametrosVendaDetalheModalidadeFrete>(*ui, saida, "params_dialogo_modalidade_frete",
                                                       [&] { Click(f.btnNovaModalidadeFrete); });
        Traz(f.Aba(QStringLiteral("Certificado Inspeção Sanitária")));
        Olha<TF_ParametrosVendaDetalheCertificadoInspecao>(*ui, saida, "params_dialogo_certificado",
                                                           [&] { Click(f.btModificaObservacao); });
        Traz(f.Aba(QStringLiteral("ICMS")));
        Olha<TF_ParametrosVendaDetalheFornecedorUF>(*ui, saida, "params_dialogo_fornecedor_uf", [&] { Click(f.btnConfigurarUF); });
        Traz(f.Aba(QStringLiteral("Pedido|Horário Digitação")));
        Olha<TF_ParametrosVendaDetalheExcecoesHorario>(*ui, saida, "params_dialogo_excecao_horario",
                                                       [&] { Click(f.ExcecoesHorario().btIncluiExcecao); });
        Traz(f.Aba(QStringLiteral("Crédito e Cobrança|Maior Acúmulo (CISP) / Maior Exposição Cliente")));
        // These three dialogs open from buttons on the same page, so one page change serves them
        // all.
        Olha<TF_ParametrosVendaDetalheParticipaCreditoCobranca>(*ui, saida, "params_dialogo_empresas_credito", clica("btnEmpresasMAC"));
        Olha<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>(*ui, saida, "params_dialogo_reprocessa_acumulo", clica("btnReprocessarMAC"));
        Olha<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>(*ui, saida, "params_dialogo_reprocessa_exposicao", clica("btnReprocessarMEC"));
        Traz(f.Aba(QStringLiteral("Expedição")));
        Olha<TF_ParametrosVendaDetalheExcecoes>(*ui, saida, "params_dialogo_excecoes_expedicao",
                                                [&] { Click(f.Expedicao().Botao("Excecoes")); });
        Olha<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao>(*ui, saida, "params_dialogo_estacoes_expedicao",
                                                                 [&] { Click(f.Expedicao().Botao("EstacoesCaixaria")); });
        SaiSemGravar(f);
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
}

}  // namespace
