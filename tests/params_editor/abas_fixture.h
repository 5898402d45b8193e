// The tabs built from their tables on a plain host form over the company's row, for the tests of
// one tab each.
#pragma once

#include "editor_fixture.h"

#include <C_CamposParametro.h>
#include <RotinasBanco.h>

#include <ui/forms.h>

class AbasTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 800, 600);
        paginas = new TPageControl(form, form);
        paginas->SetAlign(alClient);
        fonte = new TDataSource(form);
        TServicosEditor s;
        s.Conexao = ConexaoModulo();
        s.BuscaValorCampo = [](const QString &t, const QString &c, const QString &k, const QVariant &v,
                               const QString &cond) { return BuscaValorCampo(t, c, k, v, cond); };
        s.EntidadeAtiva = [](double id) { return EntidadeAtiva(id); };
        s.ProximoSequencial = [](const QString &seq) { return ProximoSequencial(seq); };
        s.Pesquisa = [](const QString &sql, int r, int c, int o) {
            return F_PesquisaGlobalXE->Open(sql, r, c, o, pgWordSearch, QString());
        };
        abas = std::make_unique<TConstrutorAbas>(form, paginas, fonte, s);
        abas::ConstroiTodas(*abas);
        abas->LigaAoRegistro();
        fonte->SetDataSet(MainTable);
        form->Show();
    }
    void TearDown() override
    {
        abas.reset();
        delete form;
        EditorTest::TearDown();
    }
    void Grava()
    {
        MainTable->Post();
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    }
    // Moves the focus out of the focused control (its exit steps run).
    void Sai() { form->SelectNext(form->FocusedControl(), true, true); }
    void MostraPagina(const QString &caminho)
    {
        for (TTabSheet *p = abas->Pagina(caminho); p;) {
            p->PageControl()->SetActivePage(p);
            p = dynamic_cast<TTabSheet *>(p->PageControl()->Parent());
        }
    }
    // Types a value into an edit (emptied first) and leaves it.
    void Digita(const QString &edit, const QString &texto)
    {
        ApagaEDigita(abas->Controle<TDBEdit>(edit), texto);
        Sai();
    }
    QString Texto(const char *coluna) { return MainTable->FieldByName(coluna)->AsString(); }

    TForm *form = nullptr;
    TPageControl *paginas = nullptr;
    TDataSource *fonte = nullptr;
    std::unique_ptr<TConstrutorAbas> abas;
};
