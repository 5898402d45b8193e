// The record editor of one price release. It edits the current row of the release list's
// dataset: validates each key as the user leaves it, brings the client's table and condition,
// reads the reference price from the table and warns about a discount outside the user's ranges.
// Opened from an order line it takes the order's values and leaves only the released price, the
// flags, the commission and the cost price editable.
#pragma once

#include <C_DetailGrid5.h>
#include <db/datasource.h>
#include <ui/dbctrls.h>

#include <QDate>

#include <vector>

class TF_LiberacaoPreco;

// The order values handed to the editor by the order line.
struct TLiberacaoTelaPedido {
    double CODIGO_CLIENTE = 0;            // the client's entity code
    double CODIGO_EMPRESA = 0;
    double CODIGO_REPRESENTANTE = 0;      // the representative's entity code
    double SEQUENCIAL_TABELA_PRECO = 0;
    QString NUMERO_TABELA;
    double CODIGO_PRODUTO = 0;
    double PRECO_ANTERIOR = 0;
    double PRECO_LIBERADO = 0;
    QDate DATA;
    double COMISSAO = 0;
    double ALTERA_COMISSAO = 0;
    double PRECO_CUSTO_ANTERIOR = 0;
    double PRECO_CUSTO_LIBERADO = 0;
    double ALTERA_PRECO_CUSTO = 0;
    double VENDA_LIBERADA = 0;
    double LIBERADO_PRECO_FORA_ALCADA = 0;
    double PESO_MINIMO_LIBERACAO = 0;
    double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
    QString CODIGO_CONDICAO_PAGAMENTO;
    double SEQUENCIAL_ITEM_PEDIDO = 0;
};

class TF_LiberacaoPrecoDetalhe : public TF_DetailGrid5 {
public:
    TF_LiberacaoPrecoDetalhe(TComponent *AOwner, TF_LiberacaoPreco *lista);
    ~TF_LiberacaoPrecoDetalhe() override;

    std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
    bool CondicaoAtiva = true;
    bool Ativo = false;

    TPanel *Panel1, *Panel2, *Panel3;
    TDBEdit *DBEdit3, *DBEdit1, *DBEdit5, *DBEdit6, *DBEdit2, *DBEdit9, *DBEdit4, *DBEdit8, *DBEdit7;
    TDBDateEdit *AdrockDBDateTimeEdit1;
    TSpeedButton *SpeedButton2, *SpeedButton8, *SpeedButton3, *SpeedButton4, *SpeedButton1;
    TDBText *DBText3, *DBText1, *DBText5, *DBText6, *DBText2, *DBText4, *DBText8, *DBText7;
    TDBCheckBox *ckhLiberarRede, *DBChk_VendaLiberada, *cxDBCheckBox1, *AdrockDBCheckBox1;
    TLabel *LabelPrecoLiberado;

    void FormShow(TObject *Sender) override;
    void FormClose(TObject *Sender, TCloseAction &Action) override;

    void DBEdit3Exit(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit5Exit(TObject *Sender);
    void DBEdit6Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void AdrockDBDateTimeEdit1Exit(TObject *Sender);
    void DBEdit9Exit(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton8Click(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void AdrockDBCheckBox1Click(TObject *Sender);
    void cxDBCheckBox1Click(TObject *Sender);

    // The lookup statements as the buttons build them (context values as program numbers).
    QString SqlPesquisaRepresentante() const;
    QString SqlPesquisaCliente() const;
    QString SqlPesquisaTabela() const;
    QString SqlPesquisaCondicao() const;
    QString SqlPesquisaProduto() const;
    // The record's values the lookups above bind (REPRESENTANTE, CLIENTE, TABELA, EMPRESA).
    TParams ParametrosPesquisa() const;

private:
    TF_LiberacaoPreco *L;
    TDataSource *DS;
    void PreencheLiberacaoPedido();
    void BuscaPadroesLiberacao();
    void BuscaTabelaPrecoLiberacao();
    void BuscaCondicaoPagamentoLiberacao();
    void HabilitaCondicaoLiberacao(bool a);
    void DefineVariacaoQuantidade(bool a);
    void HabilitaValor(TDBCheckBox *caixa, TDBEdit *edit, const char *campo);
    void Pesquisa(TDBEdit *edit, const QString &sql, int resultado, int coluna, int operador, const char *campo,
                  void (TF_LiberacaoPrecoDetalhe::*saida)(TObject *));
    TField *F(const char *nome) const;
    bool EmEdicao() const;
    bool Inserindo() const;
    void Volta(TWinControl *c);
};

extern TF_LiberacaoPrecoDetalhe *F_LiberacaoPrecoDetalhe;
