// Credit-limit change requests: the request list (browse, filter, permission gate) and its
// editor with the customer's credit position. The order header editor reaches the editor
// through DadosCliente without showing the list.
#pragma once

#include <C_DetailGrid5.h>
#include <C_EntryGrid5.h>
#include <C_PartesEditorPedido.h>
#include <db/datasource.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>

#include <optional>
#include <utility>
#include <vector>

class TF_Solicita_Alteracao_Limite_Credito_Detalhe;

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
public:
    explicit TF_Solicita_Alteracao_Limite_Credito(TComponent *AOwner);
    ~TF_Solicita_Alteracao_Limite_Credito() override;

    TQuery *Q_ValidaUsuario;
    TPanel *PanelFiltro;
    TEdit *edtCliente;
    TSpeedButton *B_ClienteSolicitaLimite;
    TLabel *lblCliente;
    TDateEdit *edtDataInicial, *edtDataFinal;
    TcxGrid *gridManutencaoCredito;
    TMenuItem *Localiza1;

    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    void FormClose(TObject *Sender, TCloseAction &Action) override;
    void B_LocalizaClick(TObject *Sender) override;
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void B_PrintClick(TObject *Sender) override;
    void MainTableAfterOpen(TDataSet *DataSet) override;
    void B_NovoClick(TObject *Sender);
    void MainTableAfterInsert(TDataSet *DataSet);
    // A request asks for a positive limit: nothing else is posted.
    void MainTableBeforePost(TDataSet *DataSet);
    void edtClienteExit(TObject *Sender);
    void B_ClienteSolicitaLimiteClick(TObject *Sender);
    // Row colouring: "Pendente" in red; the selected row white on dark blue.
    void gridManutencaoCreditoCustomDrawCell(TObject *Sender, int Row, TColumn *Column, TCellStyle &Style);

private:
    void ReabreComFiltro();
    void ValidaPermissaoSolicitacao();
};

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
public:
    TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent *AOwner, TF_Solicita_Alteracao_Limite_Credito *lista);
    ~TF_Solicita_Alteracao_Limite_Credito_Detalhe() override;

    TQuery *Q_Situacao_Cliente;
    TDataSource *DS_Situacao_Cliente;
    TDBEdit *DBE_Codigo;
    TSpeedButton *B_ProcuraCliente;
    TLabel *LBL_CNPJ, *LBL_RazaoSocial;
    TDBText *DBT_CGC, *DBT_RazaoSocial, *DBT_Fantasia;
    TDBEdit *DBE_LimiteSolicitado;
    TDBMemo *DBM_Motivo;
    TGroupBox *GroupBoxSituacao, *GroupBoxSolicitacao;
    TDBText *DBT_Situacao, *DBT_Usuario, *DBT_DataSituacao, *DBT_UsuarioAprovacao, *DBT_Origem;
    // The "Rede" column of the credit position.
    std::vector<TDBText *> TextosRede;
    TLabel *LabelRede;
    // The credit position's figures with how each is coloured (see PintaCifras).
    enum TCorCifra { ccLimite, ccDebito, ccSaldo };
    std::vector<std::pair<TDBText *, TCorCifra>> Cifras;

    // Opens the editor on a new request for the customer, with the origin given.
    void DadosCliente(double ACodigoCliente, const QString &AOrigem);
    void ConfiguraMascaraValorSolicitado();

    void FormShow(TObject *Sender) override;
    void FormClose(TObject *Sender, TCloseAction &Action) override;
    void DBE_CodigoExit(TObject *Sender);
    void B_ProcuraClienteClick(TObject *Sender);
    void Q_Situacao_ClienteAfterOpen(TDataSet *DataSet);

private:
    TF_Solicita_Alteracao_Limite_Credito *L;
    std::optional<std::pair<double, QString>> dadosCliente_;
    void ConfiguraTipoPessoa(const QString &tipo);
    void ExibeLimitesRede();
    void PintaCifras();
};

extern TF_Solicita_Alteracao_Limite_Credito *F_Solicita_Alteracao_Limite_Credito;
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe *F_Solicita_Alteracao_Limite_Credito_Detalhe;

extern const QString SqlSolicitacoesLimite;
extern const QString SqlSituacaoCliente;

// Opens the credit-limit request for the customer (origin "PD" from the order editor): the list of
// requests with a new request for the customer.
void AbreSolicitacaoLimiteCredito(const QString &origem, const QVariant &cliente);
// The credit part of the order editor: its "Solicitar Crédito" button opens the request.
TTipoParteEditorPedido ParteSolicitacaoLimiteCredito();
