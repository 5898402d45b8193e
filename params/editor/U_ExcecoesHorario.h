// Order-entry time exceptions of "Pedido|Horário Digitação": users allowed to type orders in a
// window of their own, listed in a grid and edited one at a time in "Detalhe Exceções".
#pragma once

#include "C_CamposParametro.h"

#include <C_DetailGridXE.h>
#include <FireDAC.h>

#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <functional>

class TF_ParametrosVendaDetalheExcecoesHorario : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheExcecoesHorario(TComponent *AOwner, TDataSource *fonte, TServicosEditor servicos);

    TDBEdit *edtUsuario;
    TSpeedButton *btnUsuario;
    // Hours and minutes of the two times ("HH:MM"), written to their columns on leaving.
    TEdit *cxdbHoraInicial;
    TEdit *cxdbHoraFinal;

    void FormShow(TObject *Sender) override;
    virtual void btnUsuarioClick(TObject *Sender);
    virtual void edtUsuarioExit(TObject *Sender);

private:
    void HoraExit(TEdit *edit, const QString &coluna);
    TDataSource *fonte_;
    TServicosEditor servicos_;
};

class TExcecoesHorario {
public:
    // pagina: "Pedido|Horário Digitação"; salvaNovo: the editor's save of a record being
    // inserted (then back into edit); regraLigada: whether the time rule box is checked.
    TExcecoesHorario(TForm *editor, TWinControl *pagina, int topo, std::function<TDataSet *()> registro,
                     std::function<void()> salvaNovo, std::function<bool()> regraLigada, TServicosEditor servicos);

    TFDQuery *Q_ExcecoesUsuarioPedidos;
    TDataSource *dsExcecoesUsuarioPedidos;
    TGroupBox *gbExcecoesHorario;
    TDBGrid *grdExcecoesHorario;
    TSpeedButton *btIncluiExcecao;
    TSpeedButton *btExcluiExcecao;
    TSpeedButton *btAlteraExcecao;

    void Abre();
    void Habilita(bool ligado);
    void Inclui();
    void Altera();
    void Exclui();

private:
    TForm *editor_;
    std::function<TDataSet *()> registro_;
    std::function<void()> salvaNovo_;
    std::function<bool()> regraLigada_;
    TServicosEditor servicos_;
};
