// "Dados Adicionais Danfe" of "Faturamento": the additional-data text of the electronic invoice
// with its substitution markers (inserted at the caret) and the history of earlier versions.
#pragma once

#include "C_CamposParametro.h"
#include "U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"

#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TAbaDanfe {
public:
    TAbaDanfe(TForm *editor, TConstrutorAbas &abas);

    TDBMemo *mmDados;                // read by the list's after-save by this name
    TSpeedButton *bAdicionaVariavelDados;
    TSpeedButton *b_modificaDanfe;   // history
    TF_ParametrosVendaDetalheHistoricoDadosAdicionais *Historico;

    // Opens the marker list and inserts the chosen marker at the caret.
    void AdicionaVariavel();
    // Opens the history of the record's company.
    void MostraHistorico();
    // Puts a text into the memo (and the record): the caret goes to pos, or the end when -1.
    void PoeTexto(const QString &texto, int pos = -1);

private:
    TForm *editor_;
    TConstrutorAbas &abas_;
};
