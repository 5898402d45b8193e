/*
 * Lets the user move the order on the list's current row to another company. The constructor
 * builds the controls and leaves the company query closed; showing the dialog copies the order's
 * data into labels, opens the query without the order's own company and preselects its first row.
 * Confirming checks the choice, asks once more and hands the order's key and the destination to a
 * database package. The order is read from the list's table each time it is needed, so that table
 * must stay open and on the same row while the dialog is up.
 */
#include "U_DigitacaoPedidoMover.h"

#include <C_ConsultaPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>

#include <ui/dialogs.h>

TF_DigitacaoPedidoMover *F_DigitacaoPedidoMover = nullptr;

// The companies the user may work in, except the order's own. The code takes at least two
// digits but is never cut (a fixed-width mask would print "##" for codes of three digits).
const QString TF_DigitacaoPedidoMover::SqlEmpresas = QStringLiteral(
    "/*PRG# 0263*/\n"
    "SELECT E.CODIGO_EMPRESA,\n"
    "       ") + SqlEmpresaEntreParenteses(QStringLiteral("E")) + QStringLiteral(" RAZAO_SOCIAL\n"
    "  FROM MIRVO_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MIRVO.EMPRESAS_PERMITIDAS EP\n"
    "                             WHERE EP.USERNAME = session_user)\n"
    "   AND E.CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM\n"
    " ORDER BY 2");

namespace {

// Creates a label owned by one component and placed inside another, at a fixed height of 18. The
// bold variant sets the order's values apart from their captions.
TLabel *rotulo(TComponent *owner, TWinControl *parent, const QString &nome, const QString &texto, int x, int y,
               int w, bool negrito = false)
{
    auto *l = new TLabel(owner, parent);
    l->SetName(nome);
    l->SetCaption(texto);
    l->SetBounds(x, y, w, 18);
    if (negrito)
        l->Font()->SetStyle(fsBold);
    return l;
}

}  // namespace

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(TComponent *AOwner, TF_DigitacaoPedido *lista)
    : TF_Single_Form5(AOwner), lista_(lista)
{
    SetName(QStringLiteral("F_DigitacaoPedidoMover"));
    SetCaption(QStringLiteral("Mover Pedido"));
    SetBounds(0, 0, 560, 330);
    SetPosition(poScreenCenter);

    // Tool bar: a separator, "&Confirmar", "&Sair".
    auto *separador = new TToolButton(this, ToolBar1);
    separador->SetName(QStringLiteral("ToolButton1"));
    separador->SetStyle(tbsSeparator);
    B_Confirmar = CriaBotao(this, ToolBar1, QStringLiteral("B_Confirmar"), QStringLiteral("&Confirmar"),
                            QStringLiteral("Confirmar"));
    // Taking the inherited button off its parent and adding it again puts it after the separator
    // and the new button, the order the bar is meant to have.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);

    GroupBox1 = new TGroupBox(this, this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetCaption(QStringLiteral("Pedido Origem"));
    GroupBox1->SetBounds(10, 42, 540, 176);
    const char *rotulos[] = {"Empresa", "Pedido", "Agente", "Cliente", "Categoria", "Total Pedido"};
    TLabel **valores[] = {&txtEmpresa, &txtPedido, &txtAgente, &txtCliente, &txtCategoria, &txtTotalPedido};
    const char *nomes[] = {"txtEmpresa", "txtPedido", "txtAgente", "txtCliente", "txtCategoria", "txtTotalPedido"};
    // The three arrays run in parallel: entry i of each belongs to the same row, so a new row
    // means extending all three, the bound and the box. Rows start at 22 and are 24 apart; the
    // last one, i = 5, starts at 142 and ends at 160, inside the box's height of 176.
    for (int i = 0; i < 6; ++i) {
        rotulo(this, GroupBox1, QStringLiteral("Label%1").arg(i + 1), QString::fromUtf8(rotulos[i]), 12, 22 + i * 24, 100);
        *valores[i] = rotulo(this, GroupBox1, QString::fromLatin1(nomes[i]), QString(), 116, 22 + i * 24, 410, true);
    }

    Label7 = rotulo(this, this, QStringLiteral("Label7"), QStringLiteral("Empresa Destino"), 12, 232, 200);
    // Stays closed here, because the company to leave out is only read from the list when the
    // dialog is shown.
    Q_Empresa = ConsultaDaTela(this, QStringLiteral("Q_Empresa"), SqlEmpresas);
    DS_Empresa = new TDataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    ComboEmpresa = new TDBLookupComboBox(this, this);
    ComboEmpresa->SetName(QStringLiteral("ComboEmpresa"));
    ComboEmpresa->SetBounds(12, 252, 536, 24);
    ComboEmpresa->SetListSource(DS_Empresa);
    ComboEmpresa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    ComboEmpresa->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    ComboEmpresa->SetDropDownRows(5);

    OnShow = Handler(&TF_DigitacaoPedidoMover::FormShow);
    B_Confirmar->OnClick = Handler(&TF_DigitacaoPedidoMover::B_ConfirmarClick);
    F_DigitacaoPedidoMover = this;
}

TF_DigitacaoPedidoMover::~TF_DigitacaoPedidoMover()
{
    // A newer dialog may have taken over the global pointer; only the instance it still points to
    // may clear it.
    if (F_DigitacaoPedidoMover == this)
        F_DigitacaoPedidoMover = nullptr;
}

void TF_DigitacaoPedidoMover::ExibeDadosPedidoMover()
{
    TDataSet *m = lista_->MainTable;
    auto texto = [m](const char *campo) { return m->FieldByName(QString::fromLatin1(campo))->AsString(); };
    auto numero = [m](const char *campo) { return pedido::Numero(m->FieldByName(QString::fromLatin1(campo))->Value()); };
    // The name comes from the list's own Q_Empresa, not from this dialog's query of the same name,
    // which leaves the order's company out.
    txtEmpresa->SetCaption(numero("CODIGO_EMPRESA") + QStringLiteral(" - ")
                           + lista_->Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
    txtPedido->SetCaption(numero("NUMERO_PEDIDO"));
    txtAgente->SetCaption(numero("CODIGO_ENTIDADE_REPRESENTANTE") + QStringLiteral(" - ") + texto("NOME_FANTASIA_REPRESENTANTE"));
    txtCliente->SetCaption(numero("CODIGO_ENTIDADE_CLIENTE") + QStringLiteral(" - ") + texto("NOME_FANTASIA_CLIENTE"));
    txtCategoria->SetCaption(numero("SEQUENCIAL_CATEGORIA_PEDIDO") + QStringLiteral(" - ") + texto("DESCRICAO_CATEGORIA"));
    // The mask gives thousands separators and two decimals, and keeps a digit before the decimal
    // separator for amounts below one.
    txtTotalPedido->SetCaption(FormatFloat(QStringLiteral(",0.00"),
                                           m->FieldByName(QStringLiteral("VALOR_TOTAL_GRID"))->AsFloat()));
}

void TF_DigitacaoPedidoMover::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    ExibeDadosPedidoMover();
    // Closed before the parameter changes, so that each show reads the companies again for the
    // order now selected.
    Q_Empresa->Close();
    Q_Empresa->ParamByName(QStringLiteral("CODIGO_EMPRESA_ORIGEM"))
        ->SetValue(lista_->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
    Q_Empresa->Open();
    // The query sorts by name, so the first company by name is preselected. With none to offer the
    // key becomes 0, which B_ConfirmarClick treats like no choice.
    ComboEmpresa->SetKeyValue(Q_Empresa->IsEmpty() ? QVariant(0)
                                                   : Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(TObject *)
{
    const QVariant destino = ComboEmpresa->KeyValue();
    // No company chosen (the list may be empty): nothing goes to the package.
    if (VarIsNull(destino) || destino.toDouble() == 0) {
        MessageDlg(QStringLiteral("Informe a Empresa Destino!"), mtWarning, mbOK);
        return;
    }
    TDataSet *m = lista_->MainTable;
    const QVariant origem = m->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat();
    // The question names the order and both companies. Any answer but Yes returns with nothing
    // sent and the dialog still open.
    if (MessageDlg(QStringLiteral("O Pedido ") + pedido::Numero(m->FieldByName(QStringLiteral("NUMERO_PEDIDO"))->Value())
                       + QStringLiteral(" será cancelado na Empresa ")
                       + pedido::Numero(m->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
                       + QStringLiteral(" e será movido para a Empresa ") + pedido::Numero(destino)
                       + QStringLiteral(". Confirma a operação?"),
                   mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // Both values travel as parameters of the block, the order by its internal key and not by the
    // number shown to the user. An exception here skips the Close below, so the dialog stays open
    // with the choice intact.
    pedido::ExecutaEComita(QStringLiteral("BEGIN\n"
                                          "  PERFORM mirvo_ven.pkg_pedido__mover_pedido_empresa(:SEQUENCIAL_PEDIDO_ORIGEM, "
                                          ":CODIGO_EMPRESA_DESTINO);\n"
                                          "END;"),
                           {{"SEQUENCIAL_PEDIDO_ORIGEM", origem}, {"CODIGO_EMPRESA_DESTINO", destino.toDouble()}});
    Close();
}
