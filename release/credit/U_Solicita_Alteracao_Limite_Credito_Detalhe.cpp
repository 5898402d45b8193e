/*
 * Edits one credit-limit request beside the customer's credit position. The form holds no request
 * data of its own: its fields are bound to the current row of the list's MainTable, while the
 * position comes from a second query that FormShow opens. FormShow also decides from the dataset's
 * state which controls are locked, and FormClose unlocks them for the next request. Requests from
 * an order enter through DadosCliente, which leaves customer and origin in dadosCliente_ for
 * FormShow to put into the new row.
 */
#include "U_Solicita_Alteracao_Limite_Credito.h"
#include <C_CriaComponente.h>

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <core/variant.h>

namespace {

}   // namespace

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(
    TComponent *AOwner, TF_Solicita_Alteracao_Limite_Credito *lista)
    : TF_DetailGrid5(AOwner), L(lista)
{
    SetName(QStringLiteral("F_Solicita_Alteracao_Limite_Credito_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Solicitação de Limite de Crédito"));
    SetBounds(0, 0, 680, 520);
    F_Solicita_Alteracao_Limite_Credito_Detalhe = this;
    ClearOnDestroy(&F_Solicita_Alteracao_Limite_Credito_Detalhe);
    // Shared with the list, so whatever is typed here goes into the list's own dataset and passes
    // its AfterInsert and BeforePost handlers.
    TDataSource *ds = lista->DS_MainTable;

    Q_Situacao_Cliente = ConsultaDaTela(this, QStringLiteral("Q_Situacao_Cliente"), SqlSituacaoCliente);
    DS_Situacao_Cliente = new TDataSource(this);
    DS_Situacao_Cliente->SetDataSet(Q_Situacao_Cliente);

    auto *topo = Cria<TPanel>(this, this, "Panel1");
    topo->SetAlign(alTop);
    topo->SetHeight(190);
    Rotulo(this, topo, "Label1", QStringLiteral("Cliente"), 8, 10, 110);
    DBE_Codigo = Cria<TDBEdit>(this, topo, "DBE_Codigo");
    DBE_Codigo->SetDataSource(ds);
    DBE_Codigo->SetDataField(QStringLiteral("CODIGO_CLIENTE"));
    DBE_Codigo->SetBounds(120, 8, 90, 22);
    B_ProcuraCliente = Cria<TSpeedButton>(this, topo, "B_ProcuraCliente");
    B_ProcuraCliente->SetCaption(QStringLiteral("..."));
    B_ProcuraCliente->SetBounds(212, 8, 24, 22);
    LBL_CNPJ = Rotulo(this, topo, "LBL_CNPJ", QStringLiteral("CNPJ "), 8, 40, 110);
    DBT_CGC = Cria<TDBText>(this, topo, "DBT_CGC");
    DBT_CGC->SetDataSource(ds);
    DBT_CGC->SetDataField(QStringLiteral("CGC"));
    DBT_CGC->SetBounds(120, 40, 200, 18);
    LBL_RazaoSocial = Rotulo(this, topo, "LBL_RazaoSocial", QStringLiteral("Razão Social "), 8, 64, 110);
    DBT_RazaoSocial = Cria<TDBText>(this, topo, "DBT_RazaoSocial");
    DBT_RazaoSocial->SetDataSource(ds);
    DBT_RazaoSocial->SetDataField(QStringLiteral("RAZAO_SOCIAL"));
    DBT_RazaoSocial->SetBounds(120, 64, 400, 18);
    Rotulo(this, topo, "Label2", QStringLiteral("Nome Fantasia"), 8, 88, 110);
    DBT_Fantasia = Cria<TDBText>(this, topo, "DBT_Fantasia");
    DBT_Fantasia->SetDataSource(ds);
    DBT_Fantasia->SetDataField(QStringLiteral("NOME_FANTAZIA"));
    DBT_Fantasia->SetBounds(120, 88, 400, 18);
    Rotulo(this, topo, "Label3", QStringLiteral("Limite Solicitado"), 8, 116, 110);
    DBE_LimiteSolicitado = Cria<TDBEdit>(this, topo, "DBE_LimiteSolicitado");
    DBE_LimiteSolicitado->SetDataSource(ds);
    DBE_LimiteSolicitado->SetDataField(QStringLiteral("VALOR_SOLICITADO"));
    DBE_LimiteSolicitado->SetBounds(120, 114, 120, 22);
    Rotulo(this, topo, "Label4", QStringLiteral("Motivo"), 8, 144, 110);
    DBM_Motivo = Cria<TDBMemo>(this, topo, "DBM_Motivo");
    DBM_Motivo->SetDataSource(ds);
    DBM_Motivo->SetDataField(QStringLiteral("MOTIVO"));
    DBM_Motivo->SetMaxLength(128);
    DBM_Motivo->SetBounds(120, 142, 540, 42);

    GroupBoxSituacao = Cria<TGroupBox>(this, this, "GroupBoxSituacao");
    GroupBoxSituacao->SetCaption(QStringLiteral("Situação do Cliente"));
    GroupBoxSituacao->SetBounds(4, 226, 400, 230);
    // Column titles right-aligned over their figures.
    Rotulo(this, GroupBoxSituacao, "LabelCliente", QStringLiteral("Cliente"), 150, 18, 110)->SetAlignment(taRightJustify);
    LabelRede = Rotulo(this, GroupBoxSituacao, "LabelRede", QStringLiteral("Rede"), 270, 18, 110);
    LabelRede->SetAlignment(taRightJustify);
    // One entry per line of the position: the field for the customer side, the field for the Rede
    // side and the colour rule. Only the first line has a Rede field of its own; the other five
    // show the same figure in both columns.
    struct Linha { const char *rotulo; const char *cliente; const char *rede; TCorCifra cor; };
    const Linha linhas[] = {
        {"Limite p/ Pedido", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", ccLimite},
        {"Limite Crédito", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL", ccLimite},
        {"Tolerância Categ.", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG", ccLimite},
        {"Débito", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO", ccDebito},
        {"Pedidos Pendentes", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO", ccDebito},
        {"Saldo", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO", ccSaldo}};
    // Lines are 24 apart: the six start at 40, 64, 88, 112, 136 and 160, which leaves y at 184 and
    // puts the description below them at 190.
    int y = 40, n = 0;
    for (const Linha &l : linhas) {
        ++n;
        Rotulo(this, GroupBoxSituacao, QStringLiteral("LabelLinha%1").arg(n).toLatin1().constData(),
               QString::fromUtf8(l.rotulo), 8, y, 140);
        // A lado of 0 is the customer column at 150, 1 the Rede column at 270. All twelve texts go
        // into Cifras for colouring, and the six Rede ones also into TextosRede for hiding.
        for (int lado = 0; lado < 2; ++lado) {
            auto *t = new TDBText(this, GroupBoxSituacao);
            t->SetName(QStringLiteral("DBT_%1_%2").arg(lado ? QStringLiteral("Rede") : QStringLiteral("Cliente")).arg(n));
            t->SetDataSource(DS_Situacao_Cliente);
            t->SetDataField(QString::fromLatin1(lado ? l.rede : l.cliente));
            t->SetAutoSize(false);
            t->SetAlignment(taRightJustify);
            t->SetBounds(lado ? 270 : 150, y, 110, 18);
            t->Font()->SetColor(clNavy);
            Cifras.emplace_back(t, l.cor);
            if (lado)
                TextosRede.push_back(t);
        }
        y += 24;
    }
    auto *descricao = new TDBText(this, GroupBoxSituacao);
    descricao->SetName(QStringLiteral("DBT_DescricaoSituacao"));
    descricao->SetDataSource(DS_Situacao_Cliente);
    descricao->SetDataField(QStringLiteral("DESCRICAO_SITUACAO"));
    descricao->SetBounds(8, y + 6, 380, 18);
    descricao->Font()->SetStyle(fsBold);

    GroupBoxSolicitacao = Cria<TGroupBox>(this, this, "GroupBoxSolicitacao");
    GroupBoxSolicitacao->SetCaption(QStringLiteral("Esta Solicitação"));
    GroupBoxSolicitacao->SetBounds(410, 226, 262, 230);
    // Builds a caption with its bound text 18 below and returns the text. It captures local
    // variables by reference, so it must not outlive this constructor.
    auto campo = [&](const char *nome, const char *rotulo, const char *coluna, int yy) {
        Rotulo(this, GroupBoxSolicitacao, (QByteArray("Label_") + nome).constData(), QString::fromUtf8(rotulo), 8, yy, 240);
        auto *t = Cria<TDBText>(this, GroupBoxSolicitacao, nome);
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(coluna));
        t->SetBounds(8, yy + 18, 240, 18);
        return t;
    };
    DBT_Situacao = campo("DBT_Situacao", "Situação", "INFO_SITUACAO", 20);
    DBT_Usuario = campo("DBT_Usuario", "Solicitado Por", "USUARIO", 62);
    DBT_DataSituacao = Cria<TDBText>(this, GroupBoxSolicitacao, "DBT_DataSituacao");
    DBT_DataSituacao->SetDataSource(ds);
    DBT_DataSituacao->SetDataField(QStringLiteral("DATA_SITUACAO"));
    DBT_DataSituacao->SetBounds(120, 80, 130, 18);
    DBT_UsuarioAprovacao = campo("DBT_UsuarioAprovacao", "Aprovado Por", "USUARIO_APROVACAO", 104);
    DBT_Origem = campo("DBT_Origem", "Origem", "ORIGEM_SOLICITACAO", 146);
    FirstTabField = DBE_Codigo;
    TamanhoPeloConteudo(nullptr, {});

    OnShow = Handler(&TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow);
    OnClose = Handler(&TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose);
    DBE_Codigo->OnExit = Handler(&TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit);
    B_ProcuraCliente->OnClick = Handler(&TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick);
    Q_Situacao_Cliente->AfterOpen = Handler(&TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen);
}

TF_Solicita_Alteracao_Limite_Credito_Detalhe::~TF_Solicita_Alteracao_Limite_Credito_Detalhe() = default;

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const QString &AOrigem)
{
    // On this path the list is not shown, so its FormShow has not opened the query; the insert
    // needs an open dataset.
    TQuery *q = L->MainTable;
    q->Close();
    q->Open();
    // The record editor inserts the row (the list's defaults run) and shows the editor; the
    // customer and the origin go into the new row before the show's own steps.
    dadosCliente_ = {ACodigoCliente, AOrigem};
    // dadosCliente_ is meant for this one show. It is cleared on success and on failure, or the
    // next ordinary new request would take over this customer and origin.
    try {
        NovoRegistro(q);
    } catch (...) {
        dadosCliente_.reset();
        throw;
    }
    dadosCliente_.reset();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(TObject *Sender)
{
    // The insert state is checked too, so that the values go into a new row and not over an
    // existing request. They replace the MA default set by the list's AfterInsert.
    if (dadosCliente_ && MainTable->State() == dsInsert) {
        MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(dadosCliente_->first);
        MainTable->FieldByName(QStringLiteral("ORIGEM"))->SetValue(dadosCliente_->second);
        if (dadosCliente_->second == QLatin1String("PD"))
            MainTable->FieldByName(QStringLiteral("ORIGEM_SOLICITACAO"))->SetValue(QStringLiteral("Pedido Desktop"));
        // Setting the field from code fires no exit event, so the lookup of name, document and
        // person type is called here. The base show then finds the row filled.
        DBE_CodigoExit(DBE_Codigo);
        for (TControl *c : std::initializer_list<TControl *>{B_Novo, DBE_Codigo, B_ProcuraCliente})
            c->SetEnabled(false);
        Novo1->SetEnabled(false);
    }
    TF_DetailGrid5::FormShow(Sender);
    Q_Situacao_Cliente->Close();
    ConfiguraTipoPessoa(MainTable->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString());
    if (MainTable->State() == dsEdit) {
        if (GroupBoxSituacao->CanFocus())
            GroupBoxSituacao->SetFocus();
        // The update statement writes MOTIVO and VALOR_SOLICITADO alone, so another customer
        // picked here would not be stored.
        for (TControl *c : std::initializer_list<TControl *>{DBE_Codigo, B_ProcuraCliente, B_Novo})
            c->SetEnabled(false);
        Novo1->SetEnabled(false);
        // An approved request opens for reading: amount, reason and save are locked. For other
        // situations this method leaves them enabled.
        if (MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("A")) {
            for (TControl *c : std::initializer_list<TControl *>{DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
                c->SetEnabled(false);
        }
    }
    const QVariant cliente = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    Q_Situacao_Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(cliente.isNull() ? 0.0 : cliente.toDouble());
    // With a null category the tolerance in the query comes to 0, so the balance shown here is
    // total credit less debt less pending orders.
    Q_Situacao_Cliente->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->SetValue(QVariant());
    // The texts bind once the display formats are set, so they show formatted at once.
    DS_Situacao_Cliente->SetDataSet(nullptr);
    // AfterOpen sets formats and colours while no text is bound. ExibeLimitesRede further down
    // needs the query open to read CGC_MATRIZ.
    Q_Situacao_Cliente->Open();
    DS_Situacao_Cliente->SetDataSet(Q_Situacao_Cliente);
    DBT_Situacao->Font()->SetColor(MainTable->FieldByName(QStringLiteral("INFO_SITUACAO"))->AsString()
                                           == QLatin1String("Pendente") ? clRed : clNavy);
    ExibeLimitesRede();
    if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus())
        DBE_Codigo->SetFocus();
    ConfiguraMascaraValorSolicitado();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    // caNone means that the close was refused and the form stays up, so its locks must stay as
    // well.
    if (Action == caNone)
        return;
    // Covers the controls locked in both branches of FormShow, so the next show starts with them
    // enabled and locks what its own request calls for.
    for (TControl *c : std::initializer_list<TControl *>{DBE_Codigo, B_ProcuraCliente, B_Novo, DBE_LimiteSolicitado,
                                                         DBM_Motivo, B_Grava})
        c->SetEnabled(true);
    B_ProcuraCliente->SetVisible(true);
    Novo1->SetEnabled(true);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ExibeLimitesRede()
{
    // The Rede column is shown only for a customer with a CGC_MATRIZ. A closed or empty query is
    // tested first, so the field is not read without a row.
    const bool rede = Q_Situacao_Cliente->Active() && !Q_Situacao_Cliente->IsEmpty()
                      && !Q_Situacao_Cliente->FieldByName(QStringLiteral("CGC_MATRIZ"))->IsNull();
    for (TDBText *t : TextosRede)
        t->SetVisible(rede);
    LabelRede->SetVisible(rede);
}

// The credit figures look as in the order header: limits navy, a debt red only where there is
// one, the balance red when nothing is left (zero or negative).
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::PintaCifras()
{
    // Colours come from field values and not from the shown text, so this works in AfterOpen while
    // the texts are unbound. Without a row, or with a null, the value counts as 0: a debt is then
    // navy and the balance red. A debt of 150 is red, a balance of 0.01 navy.
    const bool aberta = Q_Situacao_Cliente->Active() && !Q_Situacao_Cliente->IsEmpty();
    for (const auto &[texto, regra] : Cifras) {
        TField *f = aberta ? Q_Situacao_Cliente->FindField(texto->DataField()) : nullptr;
        const double valor = f && !f->IsNull() ? f->AsFloat() : 0.0;
        const bool alerta = (regra == ccDebito && valor > 0) || (regra == ccSaldo && valor <= 0);
        texto->Font()->SetColor(alerta ? clRed : clNavy);
    }
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado()
{
    // Sets the format and also writes the text directly. A null amount shows as zero with two
    // decimals, and the list's BeforePost still refuses both null and zero.
    TField *f = MainTable->FieldByName(QStringLiteral("VALOR_SOLICITADO"));
    f->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    DBE_LimiteSolicitado->SetText(FormatFloat(QStringLiteral("###,###,##0.00"), f->IsNull() ? 0.0 : f->AsFloat()));
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(TDataSet *)
{
    for (const char *c : {"VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", "VALOR_CREDITO_TOTAL", "VALOR_TOLERANCIA_CTG",
                          "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"})
        Q_Situacao_Cliente->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    PintaCifras();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const QString &tipo)
{
    TField *cgc = MainTable->FieldByName(QStringLiteral("CGC"));
    // F gives the 11-digit CPF mask, with 11122233344 showing as 111.222.333-44; J gives the
    // 14-digit CNPJ mask, with 11222333000144 showing as 11.222.333/0001-44. The 0 in the mask's
    // second part keeps the literals out of the stored value. Another type changes neither
    // captions nor mask.
    if (tipo == QLatin1String("F")) {
        LBL_CNPJ->SetCaption(QStringLiteral("CPF "));
        LBL_RazaoSocial->SetCaption(QStringLiteral("Nome "));
        cgc->SetEditMask(QStringLiteral("999.999.999-99;0;_"));
    } else if (tipo == QLatin1String("J")) {
        LBL_CNPJ->SetCaption(QStringLiteral("CNPJ "));
        LBL_RazaoSocial->SetCaption(QStringLiteral("Razão Social "));
        cgc->SetEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    }
    // The number was shown before its mask was known: show it again with the literals.
    DBT_CGC->DataLink().Reset();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(TObject *)
{
    auto q = NovaConsulta(QStringLiteral("SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA\n"
                                         "  FROM MIRVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = CAST(:CODIGO_CLIENTE AS numeric)"));
    // The code is read from the dataset, not from the edit. A null or unreadable code is passed as
    // null, which equals nothing in SQL, so the query comes back empty.
    const QVariant codigo = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    double n = 0;
    const bool ok = !codigo.isNull() && TryStrToFloat(VarToStr(codigo), n);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(ok ? QVariant(n) : QVariant());
    q->Open();
    // An unknown code blanks the three columns, so the previous customer's name does not stay
    // beside it. They serve the display; the insert and update statements do not name them.
    for (const char *c : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
        MainTable->FieldByName(QString::fromLatin1(c))->SetValue(q->IsEmpty() ? QVariant()
                                                                   : q->FieldByName(QString::fromLatin1(c))->Value());
    if (!q->IsEmpty()) {
        MainTable->FieldByName(QStringLiteral("TIPO_PESSOA"))->SetValue(q->FieldByName(QStringLiteral("TIPO_PESSOA"))->Value());
        ConfiguraTipoPessoa(q->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString());
    }
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(TObject *)
{
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n"
                       "  FROM MIRVO_FIN.CLIENTE C\n"
                       " ORDER BY C.RAZAO_SOCIAL"),
        1, 2, 3, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus())
        DBE_Codigo->SetFocus();
    // Fields can be written only in insert or edit state, and both the assignment and the lookup
    // below write to them.
    if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(codigo);
    DBE_CodigoExit(DBE_Codigo);
}
