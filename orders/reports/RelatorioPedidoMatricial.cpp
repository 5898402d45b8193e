// "Venda (Matricial)": the run's orders written line by line on the dot-matrix printer, one
// block of lines per order, one or two blocks a page.
#include "U_DigitacaoPedidoParametroRelatorio.h"

#include "RelatorioPedidoComum.h"

#include <U_Preview.h>

#include <print/rdprint.h>
#include <print/rdprint_render.h>

namespace {

// Right edge for the right-aligned texts and the horizontal rules. Every line printed by
// ImprimePedidoMatricial is laid out against it.
constexpr int kColunas = 80;
// An order's block: heading on its first nine lines, items from line 10 to 27 (18 a page),
// the closing lines on 28 and 29.
constexpr int kPrimeiroItem = 10;
constexpr int kUltimoItem = 27;
constexpr int kPrimeiroItemContinuacao = 11;
constexpr int kFechamento = 28;

// Turns a field into print text. Null gives an empty string, so a missing value leaves only its
// caption. Numbers go through 'g' with 15 digits, so a code held as the double 1234.0 prints as
// "1234", without decimals.
QString texto(const QVariant &v)
{
    if (VarIsNull(v))
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Where the job goes while the dialog runs: the preview is the module's preview window, whose
// print counts as a print of the run; printing goes to the printer in use before.
class SaidaMatricial : public IRDprintOutput {
public:
    // anterior_ is bound to the current output in the initializer list, before the body installs
    // this object. In the other order it would refer to itself and Print would call itself without
    // end.
    SaidaMatricial(TComponent *owner, std::function<void()> impresso)
        : owner_(owner), impresso_(std::move(impresso)), anterior_(RDprintOutput())
    {
        SetRDprintOutput(this);
    }
    // Puts the earlier output back on any exit from the scope, exceptions included, so no pointer
    // to this dead local object stays installed.
    ~SaidaMatricial() override { SetRDprintOutput(&anterior_); }
    // A copy would restore the output a second time when destroyed, possibly while the first
    // object is still in use.
    SaidaMatricial(const SaidaMatricial &) = delete;
    SaidaMatricial &operator=(const SaidaMatricial &) = delete;

    void Preview(const TRDprint &job) override
    {
        TF_Preview *preview = TComponent::Create<TF_Preview>(owner_);
        preview->SetCaption(job.Titulo);
        preview->ImprimePaginas = [](const TReportDocument &doc, QPrinter &printer) { rdPrint(doc, printer); };
        // The callback reaches impresso_ through this, so the window must not outlive the output
        // object. Both paths below free it before Preview returns.
        preview->OnImpresso = [this](TF_Preview &) { impresso_(); };
        try {
            preview->Execute(rdReportDocument(job.Paginas(), job.Titulo));
        } catch (...) {
            preview->Free();
            throw;
        }
        preview->Free();
    }
    void Print(const TRDprint &job) override
    {
        anterior_.Print(job);
        // Reached only when the earlier output's Print returned normally. A job that throws
        // doesn't mark the orders as printed.
        impresso_();
    }

private:
    TComponent *owner_;
    std::function<void()> impresso_;
    IRDprintOutput &anterior_;
};

}  // namespace

// Lays out the run's orders and sends them to the preview or the printer. saida is declared before
// Abrir and lives until the function ends, so it is the installed output through Fechar or
// Abortar.
void TF_DigitacaoPedidoParametroRelatorio::ExecutaMatricial(bool imprimir)
{
    const bool umPorPagina = RadioGroup2->ItemIndex() == FormatoUmPorPagina;
    SaidaMatricial saida(this, [this] { MarcaImpressos(); });
    // A page is 33 lines for one order and 66 for two. The last line of a block is s + 29, that is
    // 30 for s = 1 and 64 for s = 35, so both blocks fit.
    RDprint1->Abrir(TituloImpressao, !imprimir, umPorPagina ? 33 : 66);
    try {
        int s = 1;
        vQtdePedidos = 1;
        const int n = Q_Pedidos->RecordCount();
        Q_Pedidos->DisableControls();
        // Enables the controls again when the try block is left. On an exception this happens
        // before the handler calls Abortar.
        struct Reativa {
            TQuery *q;
            ~Reativa() { q->EnableControls(); }
        } reativa{Q_Pedidos};
        Q_Pedidos->First();
        for (int k = 0; k < n; ++k, Q_Pedidos->Next()) {
            ImprimePedidoMatricial(s);
            // No page is started after the last order: it would come out blank.
            const bool haMais = k + 1 < n;
            // With two a page, vQtdePedidos says which block was just printed. For three orders:
            // the first prints at s = 1 with count 1, the second at s = 35 with count 2, then a
            // new page starts, the count goes to 0 and is raised to 1 below, and the third prints
            // at s = 1.
            if (umPorPagina) {
                if (haMais)
                    RDprint1->Novapagina();
                s = 1;
            } else if (vQtdePedidos < 2) {
                s = 35;
            } else {
                if (haMais)
                    RDprint1->Novapagina();
                vQtdePedidos = 0;
                s = 1;
            }
            ++vQtdePedidos;
        }
    } catch (...) {
        RDprint1->Abortar();
        throw;
    }
    RDprint1->Fechar();
}

// Prints one order, with s as the offset of its block: heading on s + 1 to s + 9, items, then two
// closing lines. s doesn't change when the items overflow, so an order from the lower half
// continues in the lower half of the next page.
void TF_DigitacaoPedidoParametroRelatorio::ImprimePedidoMatricial(int s)
{
    auto valor = [this](const char *nome) { return Q_Pedidos->FieldByName(QString::fromLatin1(nome))->Value(); };
    auto txt = [&](const char *nome) { return texto(valor(nome)); };
    const TFonte normal_ = TFonte(normal);

    RDprint1->Imp(s + 1, 2, QStringLiteral("PEDIDO ") + txt("NUMERO_PEDIDO"));
    const QVariant emissao = valor("DATA_EMISSAO");
    RDprint1->ImpD(s + 1, kColunas,
                   QStringLiteral("DATA ")
                       + (VarIsNull(emissao) ? QString() : emissao.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))),
                   normal_);
    RDprint1->ImpLinhaHorizontal(s + 2, 1, kColunas);
    RDprint1->Imp(s + 3, 2,
                  (QStringLiteral("CLIENTE    ") + txt("CODIGO_CLIENTE") + QStringLiteral(" - ") + txt("NOME_CLIENTE")).left(49));
    RDprint1->Imp(s + 3, 50, (QStringLiteral("VENDEDOR ") + txt("NOME_FANTASIA_REPRESENTANTE")).left(40));
    RDprint1->Imp(s + 4, 2, QStringLiteral("ENDERECO   ") + txt("CLIENTE_ENDERECO_NUMERO"));
    RDprint1->Imp(s + 4, 50, QStringLiteral("BAIRRO   ") + txt("CLIENTE_BAIRRO"));
    RDprint1->Imp(s + 5, 2, QStringLiteral("CIDADE     ") + txt("CLIENTE_CIDADE") + QStringLiteral("-") + txt("CLIENTE_UF"));
    RDprint1->Imp(s + 5, 50, QStringLiteral("FONE     ") + txt("FONE_CLIENTE"));
    RDprint1->Imp(s + 6, 2,
                  QStringLiteral("COND PAGTO ") + txt("DESCRICAO_CONDICAO_PAGAMENTO") + QStringLiteral(" - ")
                      + txt("ESPECIE_COBRANCA"));
    RDprint1->ImpLinhaHorizontal(s + 7, 1, kColunas);
    RDprint1->Imp(s + 8, 2, QStringLiteral("PRODUTO"));
    RDprint1->Imp(s + 8, 10, QStringLiteral("DESCRIÇÃO"));
    RDprint1->Imp(s + 8, 52, QStringLiteral("UNID."));
    RDprint1->Imp(s + 8, 60, QStringLiteral("QTDE"));
    RDprint1->ImpD(s + 8, kColunas, QStringLiteral("UNITÁRIO"), normal_);
    RDprint1->ImpLinhaHorizontal(s + 9, 1, kColunas);

    TReportMemorySource *itens = ItensDoPedido(valor("SEQUENCIAL_PEDIDO"));
    int linha = s + kPrimeiroItem;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        if (linha > s + kUltimoItem) {
            // The block is full: the mark on the page being left, the items go on overleaf.
            RDprint1->ImpD(s + kFechamento, kColunas, QStringLiteral("**Continua**"), normal_);
            RDprint1->Novapagina();
            linha = s + kPrimeiroItemContinuacao;
        }
        RDprint1->Imp(linha, 2, texto(itens->value(QStringLiteral("CODIGO_PRODUTO"))));
        RDprint1->Imp(linha, 10, itens->value(QStringLiteral("NOME")).toString().left(40));
        RDprint1->Imp(linha, 52, itens->value(QStringLiteral("TIPO_UNIDADE_MEDIDA_PRODUTO")).toString());
        RDprint1->Imp(linha, 60, FormatFloat(QStringLiteral(",0.00#"), itens->value(QStringLiteral("QUANTIDADE")).toDouble()));
        RDprint1->ImpD(linha, kColunas,
                       FormatFloat(FormatoPrecoMatricial(itens->value(QStringLiteral("QTDE_DECIMAL"))),
                                   itens->value(QStringLiteral("VALOR_UNITARIO")).toDouble()),
                       normal_);
        ++linha;
    }
    // The closing lines have a fixed place whatever the number of items, and they print on the
    // last page of the order, where the mark would otherwise stand.
    RDprint1->Imp(s + kFechamento, 3, QStringLiteral("FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA"));
    RDprint1->Imp(s + kFechamento + 1, 3, QStringLiteral("NAO ACEITAREMOS RECLAMACOES POSTERIORES"));
}
