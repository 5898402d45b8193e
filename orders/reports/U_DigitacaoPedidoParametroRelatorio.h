// "Impressão de Pedidos": prints the orders the user picked in the order list (written under key
// 2 of MIRVO.CLAUSULA_IN by the list, which also puts its filter into Q_Pedidos) as a sales order
// with prices ("Venda"), the same on the dot-matrix printer ("Venda (Matricial)") or a picking
// list without prices ("Distribuição"); a company whose print model is 'B' prints the layout
// with taxes instead. "&Visualiza" shows the run in the preview, "&Imprime" sends it to the
// printer; the orders of a run that reached the printer (also from the preview) are marked
// printed.
#pragma once

#include <C_Print_Form5.h>
#include <db/query.h>
#include <report/report_model.h>
#include <ui/stdctrls.h>

#include <map>
#include <vector>
#include <memory>

class TRDprint;
class TDataSetRowSource;

class TF_DigitacaoPedidoParametroRelatorio : public TF_Print_Form5 {
public:
    explicit TF_DigitacaoPedidoParametroRelatorio(TComponent *AOwner);
    ~TF_DigitacaoPedidoParametroRelatorio() override;

    enum Layout { LayoutVenda = 0, LayoutVendaMatricial = 1, LayoutDistribuicao = 2 };
    enum Formato { FormatoContinuo = 0, FormatoUmPorPagina = 1, FormatoDoisPorPagina = 2 };

    TLabel *Label1;        // "Empresa"
    TLabel *Label2;        // the company's name
    TRadioGroup *RadioGroup1;   // "Layout"
    TRadioGroup *RadioGroup2;   // "Formato Página"
    TCheckBox *CheckBox2;       // "Somente Pedidos não Impressos"

    // The orders of the run (the list replaces "/*FILTRO*/"), and the items of all of them.
    TQuery *Q_Pedidos;
    TQuery *Q_ItemPedido;
    TRDprint *RDprint1;

    // The three laid-out reports (built once, run many times).
    TReport *Report1;      // "Venda"
    TReport *Report2;      // "Distribuição"
    TReport *RepModeloB;   // model 'B'

    // The company's print model of the list's current row ('B' or other).
    QString ModeloImpressao;

    void FormShow(TObject *Sender) override;
    virtual void RadioGroup1Click(TObject *Sender);
    virtual void RadioGroup2Click(TObject *Sender);
    void B_VisualizaClick(TObject *Sender) override;
    void B_ImprimeClick(TObject *Sender) override;

    // The last laid-out pages of a report run (for the preview, the printer and tests).
    const TReportDocument &UltimoDocumento() const { return ultimoDocumento_; }
    // Whether the divergence note shows in this run (decided by the first order).
    bool DivergenciaVisivel() const { return divergencia_; }

    // The statements (their markers "/*FILTRO*/" in both branches).
    static const QString SqlPedidos;
    static const QString SqlItensPedidos;

private:
    // Runs the chosen layout; `imprimir` sends it to the printer, else to the preview.
    void Executa(bool imprimir);
    void AbreDados();
    void ExecutaRelatorio(TReport &report, bool imprimir);
    void ExecutaMatricial(bool imprimir);
    void ImprimePedidoMatricial(int s);
    // Marks the orders of the run as printed, in one statement.
    void MarcaImpressos();
    // Report set-up before each run: page breaks and the logo.
    void PreparaRelatorio(TReport &report);
    void MontaRelatorios();
    void MontaVenda(TReport &r, bool modeloB);
    void MontaDistribuicao(TReport &r);
    void MontaCabecalhoPagina(TReport &r, bool usuario);
    // The sub-report of the order's items under the band, fed from the run's items.
    TReportSubReport *SubRelatorioItens(TReportBand *banda, const QString &nome);
    TReportMemorySource *ItensDoPedido(const QVariant &pedido);
    // After an order's group header: the "Dois por Página" count.
    void ContaPedidoNaPagina(TReportBand &band);

    std::unique_ptr<TDataSetRowSource> fontePedidos_;
    std::map<double, std::unique_ptr<TReportMemorySource>> itensPorPedido_;
    TReportMemorySource semItens_;
    std::vector<TReportLabel *> notasDivergencia_;
    std::unique_ptr<TReport> report1_, report2_, repModeloB_;
    TReportDocument ultimoDocumento_;
    QStringList pedidosDaExecucao_;
    int vQtdePedidos = 1;
    bool divergencia_ = false;
    bool logoCarregado_ = false;
    QImage logo_;
};

extern TF_DigitacaoPedidoParametroRelatorio *F_DigitacaoPedidoParametroRelatorio;
