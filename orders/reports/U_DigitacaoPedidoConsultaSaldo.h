// "Consulta Saldo Estoque": how much of each product's sales quota is left for the order list's
// company and date, for the sales region (company filters orders by region, "R") or the sales
// team ("E") the list is searching by; with its report in the preview.
#pragma once

#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <report/report_model.h>
#include <ui/dbgrids.h>

#include <memory>

class TF_DigitacaoPedido;
class TDataSetRowSource;

class TF_DigitacaoPedidoConsultaSaldo : public TF_Single_Form5 {
public:
    // The list whose company, date and search it reads (its owner).
    TF_DigitacaoPedidoConsultaSaldo(TComponent *AOwner, TF_DigitacaoPedido *lista);
    ~TF_DigitacaoPedidoConsultaSaldo() override;

    TQuery *Q_ConsultaEstoqueR;
    TDataSource *DS_ConsultaEstoqueR;
    TQuery *Q_ConsultaEstoqueE;
    TDataSource *DS_ConsultaEstoqueE;
    TDBGrid *DBGrid1;
    TSpeedButton *SpeedButton1;   // "&Imprime"

    TReport *RB_RelatorioR;
    TReport *RB_RelatorioE;

    void FormShow(TObject *Sender) override;
    virtual void SpeedButton1Click(TObject *Sender);

    // The mode read when shown: "R" region, "E" sales team, anything else: nothing.
    QString Modo() const { return vFiltro_digitacao_pedido; }
    // The report of the mode laid out (for tests); an empty document in another mode.
    TReportDocument PreparaRelatorio();

    static const QString SqlRegiao;
    static const QString SqlEquipe;

private:
    TReport *RelatorioDoModo();
    void MontaRelatorio(TReport &r, bool regiao);

    TF_DigitacaoPedido *lista_;
    QString vFiltro_digitacao_pedido;
    std::unique_ptr<TDataSetRowSource> fonteR_, fonteE_;
    std::unique_ptr<TReport> relR_, relE_;
    bool logoCarregado_ = false;
};
