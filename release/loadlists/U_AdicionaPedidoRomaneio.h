// Building a load list from the order list's orders: candidates on the left, the list on the
// right, add and remove between them, the loading order at the right edge, the list sent to
// shipping from the tool bar.
//
// TF_MontagemRomaneio holds the steps both screens share; TF_AdicionaPedidoRomaneio (plain) and
// TF_AdicionaPedidoRomaneioCarregamento (with loading order) override the candidate statements,
// the inclusion, the Marchant rules, remove-all, the close rule and the send. The screens read
// the order list that opened them (F_DigitacaoPedido).
//
// Add, remove, move and send are one transaction each: the list's row is locked first (two users
// working on one list take turns), an order joins only while it is in no list, leaves only this
// list and only while not invoiced, and a list another user sent meanwhile takes no further
// change; when such a guard refuses, nothing is written and the user is told what changed.
#pragma once

#include <C_PartesEditorPedido.h>
#include <C_Single_Form5.h>

#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <QVariant>

#include <optional>
#include <vector>

class TF_DigitacaoPedido;

class TF_MontagemRomaneio : public TF_Single_Form5 {
public:
    TF_MontagemRomaneio(TComponent *AOwner, bool carregamento);
    ~TF_MontagemRomaneio() override;

    // --- controls ---------------------------------------------------------------------------
    TSpeedButton *b_enviar;
    TSpeedButton *b_Romaneio;
    TPanel *pnTopo;
    TCheckBox *chkMeusPedidos = nullptr;   // plain screen only
    TCheckBox *CHK_FiltroData;
    TDateEdit *EDT_DataInicial;
    TLabel *lblA;
    TDateEdit *EDT_DataFinal;
    TSpeedButton *B_Filtrar;
    TLabel *lblIdentificar;
    TRadioGroup *rdgNomeSocialRazaoSocial;
    TLabel *Label1 = nullptr;
    TEdit *Edit1 = nullptr;
    // The layout rule may run on a resize before the constructor is through.
    TPanel *pnCentro = nullptr;
    TGroupBox *gbPedidos = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TPanel *pnBotoes = nullptr;
    TSpeedButton *b_Adiciona_Todos, *b_Adiciona, *b_Remove_Todos, *b_Remove;
    TGroupBox *gbRomaneio = nullptr;
    TDBGrid *DBGrid2 = nullptr;
    TPanel *pnOrdem = nullptr;
    TSpeedButton *b_Sobe, *b_Desce;
    TPanel *pnRodape;
    TLabel *Label2, *Label4, *Label3, *Label5;

    // --- datasets ---------------------------------------------------------------------------
    TQuery *Q_Pedidos;
    TDataSource *DS_Pedidos;
    TQuery *Q_PedidosEquipe, *Q_PedidosRegiao, *Q_PedidoEquipeFiltroData, *Q_PedidoRegiaoFiltroData;
    TQuery *Q_Pedido_Romaneio;
    TDataSource *DS_Pedido_Romaneio;
    TQuery *Q_OrdemCarregamento;
    TQuery *Q_Marchant;
    TQuery *Q_VerificaRoteirizacao;

    // --- state ------------------------------------------------------------------------------
    double sequencial_pedido = 0;
    QString clausula_in;
    QString sequencial_romaneio;
    int codigo_empresa = 0;
    int romaneio = 0;
    int ordem = 0;
    int ordem_carregamento = 0;
    int count = 0;
    bool existe_romaneio = false;
    QString vFiltro_digitacao_pedido;
    std::vector<double> sequencialPedidosIncluir;

    // The order list the screen works for.
    TF_DigitacaoPedido *Lista() const;

    // --- handlers ---------------------------------------------------------------------------
    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    virtual void b_AdicionaClick(TObject *Sender) = 0;
    virtual void b_Adiciona_TodosClick(TObject *Sender) = 0;
    virtual void b_RemoveClick(TObject *Sender);
    virtual void b_Remove_TodosClick(TObject *Sender) = 0;
    virtual void b_SobeClick(TObject *Sender);
    virtual void b_DesceClick(TObject *Sender);
    virtual void b_RomaneioClick(TObject *Sender);
    virtual void b_EnviarClick(TObject *Sender);
    virtual void CliqueTitulo(TColumn *Column);
    virtual void CHK_FiltroDataClick(TObject *Sender);
    virtual void B_FiltrarClick(TObject *Sender);
    virtual void rdgNomeSocialRazaoSocialPropertiesChange(TObject *Sender);
    virtual void Q_PedidosAfterOpen(TDataSet *DataSet);
    virtual void Q_Pedido_RomaneioAfterOpen(TDataSet *DataSet);
    virtual void Q_Pedido_RomaneioAfterScroll(TDataSet *DataSet);

    // Reopens the list box and returns to the order that was current.
    void ReposicionaRegistro();
    // Enables the six list buttons, or disables them when the list went to the route planner
    // and the user may not change it.
    void HabilitaBotoesRoteirizacao();
    // The layout rule of the two boxes (also run on every resize).
    void AjustaLayoutRomaneio();
    // Whether the screen may close now (asks or refuses while the list holds orders).
    virtual bool PodeFechar() = 0;
    bool CloseQuery() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

public:
    // --- what each screen gives -------------------------------------------------------------
    const bool carregamento_;
    QString Marcador() const;
    // Inclusion of orders into the list: the overdue-client check of every order (customers read
    // at once, questions asked one order at a time), then one transaction that creates the list
    // when the add decided on a new one, locks it and puts the orders that passed in it with who
    // and when and loading orders after the list's highest (renumera: then 1, 2, 3 ... by
    // position). Returns the orders that joined; aborts after telling the user when another user
    // put one of them in a list or sent the list meanwhile, and then nothing is written.
    virtual std::vector<double> IncluiPedidoRomaneio(const std::vector<double> &pedidos, bool renumera);
    // Whether the send reverses the loading order when the company delivers in reverse.
    virtual bool InverteOrdemNoEnvio() const = 0;
    // The delete of an emptied list (its creator's only, only with no order left in it).
    virtual QString SqlDissolveRomaneio() const;

    // --- shared steps -----------------------------------------------------------------------
    // Binds the candidate parameters and (re)opens the candidate box.
    void AbreCandidatos();
    void FiltroPedidosRomaneio();
    // Opens the list box for sequencial_romaneio and shows the order count.
    void AbreListaRomaneio();
    void AtualizaPeso();
    // Decides the list an add fills, with the candidate order as reference: a new one (which the
    // inclusion writes) or one the user picks; false when the user gave up.
    bool CriaRomaneio(double pedidoReferencia);
    QVariant BuscaObjetoCustoPedido(double pedido);
    int MaiorOrdemCarregamento();
    // Loading orders 1, 2, 3 ... of the list's orders of the company, by the list box's own
    // order (in the caller's transaction).
    void RenumeraRomaneio(const QString &lista);
    bool ValidaAlteracaoRomaneioIntegrado(const QString &lista);
    void HabilitaBotaoRomaneio();
    // Removes the orders from the list in one transaction (after the invoiced check, which stops
    // everything): what is left is renumbered when asked, a list left without orders of the
    // company is dissolved (deleted when no order at all points to it and the user created it).
    void RemovePedidos(const std::vector<double> &pedidos, bool renumera);
    // The screen without a list.
    void ReiniciaTela();
    // The send itself (checks, transaction); false when it stopped.
    void EnviaRomaneio();
    // Rows of the list box: all, the selected ones (in list order).
    std::vector<int> LinhasSelecionadas(TDBGrid *grid) const;
    double PedidoDaLinha(TDataSet *ds, int linha) const;
    QVariant ValorDaLinha(TDataSet *ds, int linha, const QString &campo) const;
    bool ListaNaTela() const { return Q_Pedido_Romaneio->Active(); }
    bool ListaComPedidos() const { return ListaNaTela() && !Q_Pedido_Romaneio->IsEmpty(); }
    void AtualizaBotoesLista();
    void MostraNumeroRomaneio();
    // Candidate rows that are Marchant orders (COMPOSICAO 'R' and QTDE_MARCHANT above 0).
    bool EhMarchant(int linha) const;

protected:
    // Values of the new list an add writes.
    struct TNovoRomaneio {
        QVariant empresa, dataSaida, regiao, objetoCusto;
        QString modalidade;
    };
    std::optional<TNovoRomaneio> novoRomaneio_;
    // Whether the list on screen had gone to shipping when the screen took it (unknown for a list
    // just picked): a list picked after its send may still change, one another user sends while
    // it is on screen may not.
    std::optional<bool> expedidoNaTela_;
    // Locks the list's row for the caller's transaction; the refusal text when the list is gone
    // or was sent (enviando: sent at all, else sent since the screen took it), else empty.
    QString TravaRomaneio(const QString &lista, bool enviando);
    // Tells the user what another user changed (after the transaction ended), refreshes the boxes
    // (listaSaiDaTela: the list leaves the screen) and aborts.
    [[noreturn]] void RecusaAlteracao(const QString &texto, bool listaSaiDaTela);
    // Why the inclusion's update did not take every order (in its transaction).
    QString PedidoJaEmRomaneio(const std::vector<double> &pedidos, const QString &lista);
    // Why the remove's update did not take every order (in its transaction).
    QString PedidoQueNaoSai(const std::vector<double> &pedidos);
    void MoveOrdem(const QString &funcao);

    QString FSQLRomaneio;
    bool FIsRegiao = false;
    bool FIsEquipe = false;
    int filtrarData_ = 1;
    bool filtroEntrega_ = false;
    QString ordemCandidatos_;
    QString ordemLista_;
    int maiorOrdemLista_ = 0;
    bool bloqueioRoteirizacao_ = false;
    // Orders that joined a list during this showing (the close without sending takes back
    // these only).
    std::vector<double> incluidosNestaTela_;
};

class TF_AdicionaPedidoRomaneio : public TF_MontagemRomaneio {
public:
    explicit TF_AdicionaPedidoRomaneio(TComponent *AOwner);

    void FormShow(TObject *Sender) override;
    void b_AdicionaClick(TObject *Sender) override;
    void b_Adiciona_TodosClick(TObject *Sender) override;
    void b_Remove_TodosClick(TObject *Sender) override;
    virtual void chkMeusPedidosClick(TObject *Sender);
    virtual void Q_PedidosBeforeOpen(TDataSet *DataSet);
    bool PodeFechar() override;

    TQuery *Q_Inverte_Ordem;

protected:
    bool InverteOrdemNoEnvio() const override { return true; }

private:
    // Adds the other orders (or the single Marchant order) of the rows to the list, creating
    // or picking one when none is on screen.
    void Adiciona(const std::vector<int> &linhas, int linhaReferencia);
};

extern TF_AdicionaPedidoRomaneio *F_AdicionaPedidoRomaneio;

// Registers both load-list screens with the order list (the start procedures call it).
void RegistraRomaneio();
// The bulletin part of the order editor: the order goes onto the bulletin's load list.
TTipoParteEditorPedido ParteBoletimPedido();
