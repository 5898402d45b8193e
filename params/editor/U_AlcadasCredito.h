// Credit-limit approval levels of "Análise Crédito": the value ranges ("alçadas", for every
// company) and the users authorised on each with their operation. Both lists are written to
// their tables at once, by their grids' pop-up menus; a change of either also saves the
// parameter record when it is being changed, so nothing the user sees is left behind.
#pragma once

#include "C_CamposParametro.h"

#include <FireDAC.h>

#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <functional>

class TAlcadasCredito {
public:
    // pagina: where the panel goes; registro: the parameter record; salvaRegistro: the editor's
    // save, after which the record is back in edit.
    TAlcadasCredito(TForm *editor, TWinControl *pagina, int topo, std::function<TDataSet *()> registro,
                    std::function<void()> salvaRegistro, TServicosEditor servicos);

    TPanel *pnAlcadas;   // "Alçadas Para Aprovação", hidden until used
    TFDQuery *Qr_Alcada_Limite_Credito;
    TFDQuery *Qr_Alcada_Limite_Credito_Usuario;
    TFDQuery *Q_Operacao;
    TDataSource *dsAlcada, *dsAlcadaUsuario, *dsOperacao;
    TDBGrid *grdAlcada, *grdAlcadaUsuario;
    TDBLookupComboBox *cbOperacao;
    TPopupMenu *pmAlcada, *pmAlcadaUsuario;
    TMenuItem *miAdicionaAlcada, *miModificaAlcada, *miExcluiAlcada;
    TMenuItem *miAdicionaUsuario, *miModificaUsuario, *miExcluiUsuario;

    // The panel with value 1 (the level list reopened), hidden otherwise.
    void Exibe(bool visivel);
    bool Visivel() const;
    void Habilita(bool ligado);

    void AdicionaAlcada();
    void ModificaAlcada();
    void ExcluiAlcada();
    void AdicionaUsuario();
    void ExcluiUsuario();
    void SelecionaUsuarioAlcada();
    // Refuses a name that is no employee's user, or a user the level already has.
    void BuscaUsuarioFuncionario(const QString &nome);
    // True when another level shares a value with [inicial, final] (bounds inclusive).
    bool ExisteAlcadaSobreposta(double inicial, double final, const QVariant &id) const;

    // Levels and level users both without rows (in the tables, whatever the panel shows).
    bool SemAlcadas() const;
    // Posts and applies a level or user row still being edited (the editor's save).
    void GravaPendentes();
    // Posts a row still being edited and puts it back into edit (before the rules are copied).
    void PostaEMantemEdicao();

private:
    void Recarrega(TFDQuery *q);
    void SalvaRegistroEmEdicao();
    static void AplicaCache(TDataSet *ds);

    TForm *editor_;
    std::function<TDataSet *()> registro_;
    std::function<void()> salvaRegistro_;
    TServicosEditor servicos_;
    bool habilitado_ = true;
};
