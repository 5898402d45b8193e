#include "ModuleShell.h"

#include <RotinasBanco.h>
#include <U_DataModule_Library.h>
#include <U_Erro.h>

#include <core/formatting.h>
#include <ui/application.h>
#include <ui/dialogs.h>
#include <ui/forms.h>

#include <algorithm>
#include <cstdio>

void SincronizaSessaoHost(void *Handle)
{
    // Every exception that escapes a handler of a module screen goes to the error dialog.
    Application->OnException = [](TObject *Sender, const Exception &E) {
        if (F_Erro)
            F_Erro->Translate(Sender, E);
        else
            Application->ShowException(E);
    };

    TDatabase *db = DataModule_Library->Database1;
    db->CloseDataSets();
    db->Close();
    db->AdoptHandle(static_cast<PGconnHandle>(Handle));
    const QString linhas = ImportaParametrosSessao();
    // Parameters change only while no handle is held.
    db->Close();
    db->SetParams(linhas.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    db->AdoptHandle(static_cast<PGconnHandle>(Handle));

    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
        StrToIntDef(db->ParamValue(QStringLiteral("LANGUAGE")).trimmed(), 1));
}

bool RelogiosDivergentes(const QDateTime &servidor, const QDateTime &local)
{
    constexpr qint64 limite = 3LL * 60 * 60 * 1000;   // 0.125 day
    const qint64 diferenca = local.msecsTo(servidor);
    return diferenca > limite || diferenca < -limite;
}

void ExibeFormulario(TForm *Form, bool Modal)
{
    try {
        const QDateTime servidor = DataHoraServidor();
        const QDateTime local = Now();
        if (!Modal) {
            Form->Show();
            return;
        }
        if (RelogiosDivergentes(servidor, local))
            MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                       mtWarning, mbOK);
        else
            Form->ShowModal();
    } catch (...) {
        // A screen that could not be shown is not left behind.
        Form->Free();
        throw;
    }
    if (Modal)
        Form->Free();
}

void LiberaTelasRestantes(const std::vector<TComponent *> &manter)
{
    if (!Application)
        return;
    std::vector<TForm *> telas;
    for (TComponent *c : Application->ComponentList())
        if (auto *f = dynamic_cast<TForm *>(c);
            f && std::find(manter.begin(), manter.end(), c) == manter.end())
            telas.push_back(f);
    // The newest first, as the owner frees what it owns.
    for (auto it = telas.rbegin(); it != telas.rend(); ++it) {
        TForm *tela = *it;
        const auto ainda = tela->AliveToken();
        // Closed as the user would close it (its close handlers run), then freed whatever they
        // decided.
        if (tela->Visible())
            TApplication::Dispatch(tela, [tela] { tela->Close(); });
        if (!ainda.expired())
            tela->Free();
    }
}

void SaidaModulo::Falha(const std::exception &e)
{
    std::fprintf(stderr, "%s: LibExit: %s\n", modulo_, e.what());
    ++falhas_;
}

void SaidaModulo::LiberaAplicacao(TApplication *&aplicacao)
{
    if (!aplicacao)
        return;
    Passo([&aplicacao] {
        TApplication *app = aplicacao;
        aplicacao = nullptr;
        delete app;
    });
}
