// "Pedido|Data Entrega": the week table of cut-off hours and day counts that validates an
// order's delivery date, with exception tables per sales region or product line that start as
// copies of the general table. Every row is written at once, apart from the record's save.
#pragma once

#include "C_CamposParametro.h"

#include <FireDAC.h>

#include <db/datasource.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <functional>
#include <vector>

class TAbaDataEntrega {
public:
    // pagina: the page of the week table; topo: where its controls start; registro: the
    // edited record; podeAlterar: whether the user may write (the update right).
    TAbaDataEntrega(TForm *editor, TConstrutorAbas &abas, TWinControl *pagina, int topo,
                    std::function<TDataSet *()> registro, std::function<bool()> podeAlterar);

    TFDQuery *Q_TabelaHorariosDataEntrega;
    TDataSource *dsTabelaHorariosDataEntrega;
    TFDQuery *Q_DescricaoAbaDataEntrega;
    TSpeedButton *btAdicionaExcecaoDataEntrega;
    TSpeedButton *btExcluiExcecaoDataEntrega;
    TPageControl *tsAbasDataEntrega;   // the tab strip: "Geral" and one tab per exception table
    TDBGrid *grdDataEntrega;

    // The "Ativar" box was clicked (only while the editor is on screen).
    void AtivarClick();
    // Buttons, strip and grid follow VALIDAR_DATA_ENTREGA_PEDIDO; tabs loaded on "Geral".
    void HabilitaValidacaoDataEntrega();
    // Reloads the tabs, selecting the one of the sequence ("Geral" when none has it).
    void CarregaAbasDataEntrega(double sequencia);
    // The selected tab changed: the week grid shows its table.
    void AbaAlterada();
    void AdicionaExcecao();
    void ExcluiExcecao();
    // "Forma de Exceção" may change only while no exception table exists.
    void HabilitaFormaExcecao();
    // The sequence (region or line) of the selected tab, 0 for "Geral".
    double SequenciaSelecionada() const;

private:
    QVariant Empresa() const;
    bool PorRegiao() const;
    void Executa(const QString &sql, double regiao, double linha);
    TForm *editor_;
    TConstrutorAbas &abas_;
    std::function<TDataSet *()> registro_;
    std::function<bool()> podeAlterar_;
    std::vector<double> sequencias_;
    bool revertendo_ = false;
};
