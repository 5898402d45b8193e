/*
 * Builds and runs the tabbed editor for one company's row of sales-module parameters. The
 * constructor creates the long-lived queries, grids and buttons and hooks the rules between them;
 * FormShow then prepares the form for the current row, opening lists by its company and setting
 * control states from its columns. MainTable and its state (insert, edit or browse) are shared by
 * nearly all handlers, and the page objects reach it through lambdas or dsMainTable. Some child
 * tables are written when a row is posted, apart from the main save, so handlers that need a
 * stored company row call Grava and then Altera first. GravaComVerificacoes is the checked save,
 * used by the save button and on closing; a refused check leaves the editor open.
 */
#include "U_ParametrosVendaDetalhe.h"

#include "U_AbaDataEntrega.h"
#include "U_AbasParametros.h"
#include "U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"
#include "U_ParametrosVendaDetalheExcecoes.h"
#include "U_ParametrosVendaDetalheParticipaCreditoCobranca.h"
#include "U_ParametrosVendaDetalheReprocessarMaiorAcumulo.h"
#include "U_ParametrosVendaDetalheReprocessarMaiorExposicao.h"

#include <C_DetailGrid5.h>
#include <RotinasBanco.h>
#include <U_Erro.h>
#include <U_Global_Library.h>
#include <U_Conversoes.h>
#include <U_MIRVO7.h>
#include <U_PesquisaGlobalXE.h>

#include <core/exceptions.h>
#include <db/transaction.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

// Installs the factory behind CriaParametrosVendaDetalhe, so a caller gets this editor as a
// TCF_DetailGridXE without knowing its class. It has to run before the factory is first called,
// and the owner given there is handed on to the constructor.
void RegistraEditorParametros()
{
    CriaParametrosVendaDetalhe = [](TComponent *owner) -> TCF_DetailGridXE * {
        return new TF_ParametrosVendaDetalhe(owner);
    };
}

namespace {

// Serves both as column name and as bind-parameter name: the company queries below call their
// parameter the same as the column, so one constant works for FieldByName, ParamByName, Locate and
// the combo's key field.
const QString kCodigoEmpresa = QStringLiteral("CODIGO_EMPRESA");

// Packs the module's connection and its global lookup functions into the struct that pages and
// dialogs receive, so they work through the struct and not through the globals. The Pesquisa
// lambda keeps the owner pointer for the case where it must create the search dialog, so the owner
// has to outlive the struct and its copies.
TServicosEditor ServicosDoModulo(TComponent *owner)
{
    TServicosEditor s;
    s.Conexao = ConexaoModulo();
    s.BuscaValorCampo = [](const QString &tabela, const QString &coluna, const QString &chave,
                           const QVariant &valor, const QString &condicao) {
        return ::BuscaValorCampo(tabela, coluna, chave, valor, condicao);
    };
    s.EntidadeAtiva = [](double id) { return ::EntidadeAtiva(id); };
    s.ProximoSequencial = [](const QString &seq) { return ::ProximoSequencial(seq); };
    s.Pesquisa = [owner](const QString &sql, int resultado, int coluna, int operador) {
        // The module creates the dialog at start; an editor used on its own makes one.
        if (!F_PesquisaGlobalXE) {
            // Kept in the shared pointer, so the next search finds it and skips this branch. The
            // connection is given here, once, together with the creation.
            F_PesquisaGlobalXE = new TF_PesquisaGlobalXE(owner);
            F_PesquisaGlobalXE->SetConnection(ConexaoModulo());
        }
        // The callers below take a null result as "nothing was chosen" and return without touching
        // the row, so a null must not be turned into a 0 or an empty text on the way.
        return F_PesquisaGlobalXE->Open(sql, resultado, coluna, operador, pgWordSearch, QString());
    };
    return s;
}

}  // namespace

// The order of construction matters. The pages and named controls that Aba and Controle look up
// come from abas_ and ConstroiTodas, so code that places something on a page or hooks a box stands
// after them. No row is read here: the handlers and accessors look at MainTable when they run,
// which is why many of them test it for null.
TF_ParametrosVendaDetalhe::TF_ParametrosVendaDetalhe(TComponent *AOwner) : TCF_DetailGridXE(AOwner)
{
    SetName(QStringLiteral("F_ParametrosVendaDetalhe"));
    SetCaption(QStringLiteral("Detalhes Parâmetros Módulo de Vendas"));
    // The base fixes a dialog's size; this editor's tabs need room and may be resized.
    SetBorderStyle(bsSizeable);
    SetBounds(0, 0, 960, 720);

    // Created without a dataset; FormShow points it at MainTable. Controls bound to this source
    // therefore need no rebinding when the editor receives another table.
    dsMainTable = new TDataSource(this);
    dsMainTable->setObjectName(QStringLiteral("dsMainTable"));

    pnEmpresa = new TPanel(this, this);
    pnEmpresa->SetName(QStringLiteral("pnEmpresa"));
    pnEmpresa->SetAlign(alTop);
    pnEmpresa->SetHeight(34);
    lbEmpresa = new TLabel(this, pnEmpresa);
    lbEmpresa->SetName(QStringLiteral("lbEmpresa"));
    lbEmpresa->SetCaption(QStringLiteral("Empresa"));
    lbEmpresa->SetBounds(8, 9, 60, 18);

    Q_Empresa = new TFDQuery(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetConnection(ConexaoModulo());
    // Lists only the companies for which PERMISSAO_EMPRESA returns 1, so a new row cannot be given
    // another one from the combo. DISPLAY puts the code before the name, and TO_CHAR keeps a blank
    // for the sign: company 7 shows as "( 07) " followed by its name.
    Q_Empresa->SetSQL({QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL NOME,"),
                       QStringLiteral("       '(' || TO_CHAR(CODIGO_EMPRESA, '00') || ') ' || RAZAO_SOCIAL DISPLAY"),
                       QStringLiteral("  FROM MIRVO_FIS.EMPRESA"),
                       QStringLiteral(" WHERE MIRVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
                       QStringLiteral(" ORDER BY RAZAO_SOCIAL")});
    dsEmpresa = new TDataSource(this);
    dsEmpresa->SetDataSet(Q_Empresa);

    DBLookupComboBox1 = new TDBLookupComboBox(this, pnEmpresa);
    DBLookupComboBox1->SetName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(72, 5, 420, 22);
    DBLookupComboBox1->SetListSource(dsEmpresa);
    DBLookupComboBox1->SetKeyField(kCodigoEmpresa);
    DBLookupComboBox1->SetListField(QStringLiteral("DISPLAY"));
    // The same handler serves leaving the combo and choosing a row. When both happen for one
    // choice, the second run ends early, because the field already holds the chosen company.
    DBLookupComboBox1->OnExit = Handler(&TF_ParametrosVendaDetalhe::DBLookupComboBox1CloseUp);
    // A chosen row is the close-up.
    DBLookupComboBox1->OnClick = Handler(&TF_ParametrosVendaDetalhe::DBLookupComboBox1CloseUp);

    Q_ContaContabil = new TFDQuery(this);
    Q_ContaContabil->setObjectName(QStringLiteral("Q_ContaContabil"));
    Q_ContaContabil->SetConnection(ConexaoModulo());
    // Finds the ledger account behind a commitment and counts the cost objects linked to it.
    // CODIGO_OBJETO_CUSTO is filled only when the count is exactly 1, where MIN can return just
    // that object; with two or more the CASE yields null, since none can be preferred. An account
    // without links gets a null count from the LEFT JOIN.
    Q_ContaContabil->SetSQL({QStringLiteral("SELECT E.CODIGO_EMPENHO, C.POSSUI_CENTRO_CUSTO, X.POSSUI_OBJETO_CUSTO,"),
                             QStringLiteral("       CASE WHEN X.POSSUI_OBJETO_CUSTO = 1 THEN X.CODIGO_OBJETO_CUSTO END CODIGO_OBJETO_CUSTO,"),
                             QStringLiteral("       C.CODIGO_CONTA_CONTABIL, C.CONTA, O.DESCRICAO"),
                             QStringLiteral("  FROM MIRVO_GER.EMPENHO E"),
                             QStringLiteral("  JOIN MIRVO_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = E.ID_CONTA_CONTABIL"),
                             QStringLiteral("  LEFT JOIN (SELECT CODIGO_CONTA_CONTABIL, COUNT(*) POSSUI_OBJETO_CUSTO,"),
                             QStringLiteral("                    MIN(CODIGO_OBJETO_CUSTO) CODIGO_OBJETO_CUSTO"),
                             QStringLiteral("               FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO"),
                             QStringLiteral("              GROUP BY CODIGO_CONTA_CONTABIL) X ON X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL"),
                             QStringLiteral("  LEFT JOIN MIRVO_GER.OBJETO_CUSTO O"),
                             QStringLiteral("    ON O.CODIGO_OBJETO_CUSTO = CASE WHEN X.POSSUI_OBJETO_CUSTO = 1 THEN X.CODIGO_OBJETO_CUSTO END"),
                             QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")});

    // The anticipated-ST account of the record's company (or of its head company).
    Q_ContaContabilAnt = new TFDQuery(this);
    Q_ContaContabilAnt->setObjectName(QStringLiteral("Q_ContaContabilAnt"));
    Q_ContaContabilAnt->SetConnection(ConexaoModulo());
    // Here the account is found by its number in CONTA, not through a commitment, and it may
    // belong to the given company or to one that has it as a branch in FILIAL. Several accounts
    // can match; the code reads the first row, so the ORDER BY decides which of them counts.
    Q_ContaContabilAnt->SetSQL({QStringLiteral("SELECT C.CONTA, C.POSSUI_CENTRO_CUSTO, X.POSSUI_OBJETO_CUSTO,"),
                                QStringLiteral("       CASE WHEN X.POSSUI_OBJETO_CUSTO = 1 THEN X.CODIGO_OBJETO_CUSTO END CODIGO_OBJETO_CUSTO,"),
                                QStringLiteral("       C.CODIGO_CONTA_CONTABIL, O.DESCRICAO"),
                                QStringLiteral("  FROM MIRVO_FIS.CONTA_CONTABIL C"),
                                QStringLiteral("  LEFT JOIN (SELECT CODIGO_CONTA_CONTABIL, COUNT(*) POSSUI_OBJETO_CUSTO,"),
                                QStringLiteral("                    MIN(CODIGO_OBJETO_CUSTO) CODIGO_OBJETO_CUSTO"),
                                QStringLiteral("               FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO"),
                                QStringLiteral("              GROUP BY CODIGO_CONTA_CONTABIL) X ON X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL"),
                                QStringLiteral("  LEFT JOIN MIRVO_GER.OBJETO_CUSTO O"),
                                QStringLiteral("    ON O.CODIGO_OBJETO_CUSTO = CASE WHEN X.POSSUI_OBJETO_CUSTO = 1 THEN X.CODIGO_OBJETO_CUSTO END"),
                                QStringLiteral(" WHERE C.CONTA = :CONTA"),
                                QStringLiteral("   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                QStringLiteral("        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MIRVO_FIS.FILIAL F"),
                                QStringLiteral("                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"),
                                QStringLiteral(" ORDER BY C.CODIGO_CONTA_CONTABIL")});

    // Holds a flag per workstation and company. FormShow binds both parameters and copies the
    // first column to permite_enderecar_camara, taking 0 when there is no row for this station.
    Q_PermiteCamara = new TFDQuery(this);
    Q_PermiteCamara->setObjectName(QStringLiteral("Q_PermiteCamara"));
    Q_PermiteCamara->SetConnection(ConexaoModulo());
    Q_PermiteCamara->SetSQL({QStringLiteral("SELECT PERMITE_ENDERECAR_CAMARA"),
                             QStringLiteral("  FROM MIRVO_PCP.PARAMETRO_BALANCA"),
                             QStringLiteral(" WHERE ESTACAO = :ESTACAO"),
                             QStringLiteral("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA")});

    PageControl1 = new TPageControl(this, this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetAlign(alClient);
    PageControl1->SetMultiLine(true);
    PageControl1->OnChange = Handler(&TF_ParametrosVendaDetalhe::PageControl1Change);

    // Nearly all methods of the editor work through abas_, and the lambdas stored in controls
    // reach it through this, so it has to live as long as the controls can raise events.
    abas_ = std::make_unique<TConstrutorAbas>(this, PageControl1, dsMainTable, ServicosDoModulo(this));
    // Hands over accessors instead of values, because both settings change after construction:
    // FormShow reads planoContasUnificado_ from the configuration, and it switches
    // vValidaObjetoCustoDaContaContabil off while a row is being loaded. The third function lets
    // the page code set that flag as well.
    const TContextoFundeinfra fundeinfra{[this] { return planoContasUnificado_; }, [this] { return vValidaObjetoCustoDaContaContabil; },
                                         [this](bool v) { vValidaObjetoCustoDaContaContabil = v; }};
    abas::ConstroiTodas(*abas_, [this] { return permite_enderecar_camara; }, fundeinfra);
    abas_->AoClicar(QStringLiteral("cbBloqueiaFormaExpedicao"), [this] { HabilitaFormaExpedicao(); });
    // Only the user's click runs the duplicate check (the box has the focus then).
    abas_->AoClicar(QStringLiteral("cbTabelaPrecoDescentralizada"), [this] {
        auto *cb = Controle<TCheckBox>(QStringLiteral("cbTabelaPrecoDescentralizada"));
        if (cb && ActiveControl() == cb && MainTable)
            ExisteInconsistenciaNumeroTabela(cb->Checked(), MainTable->FieldByName(kCodigoEmpresa)->AsFloat());
    });
    if (auto *g = abas_->Grade(QStringLiteral("PG1"))) {
        // The add goes through AdicionaUsuarioFormaExpedicao, which wraps GradeAdiciona in a
        // transaction and reads the list again when the add fails.
        g->BotaoAdiciona->OnClick = [this](TObject *) { AdicionaUsuarioFormaExpedicao(); };
        // The init-capture copies the handler already on the query before the assignment replaces
        // it. It runs first, and then HabilitaFormaExpedicao sets the buttons from the rows just
        // read; without calling inner, whatever was hooked there before would be lost.
        g->Query->AfterOpen = [this, inner = g->Query->AfterOpen](TDataSet *ds) {
            if (inner)
                inner(ds);
            HabilitaFormaExpedicao();
        };
    }
    // Certificate observations: a read-only list of the company's rows.
    Q_Certificado_Inspecao = new TFDQuery(this);
    Q_Certificado_Inspecao->setObjectName(QStringLiteral("Q_Certificado_Inspecao"));
    Q_Certificado_Inspecao->SetConnection(ConexaoModulo());
    // The whole body text: the dialog edits this row, and a cut text would be written back cut
    // (the grid shows its first 250 characters).
    Q_Certificado_Inspecao->SetSQL({QStringLiteral("SELECT ID_PARAMETROS_OBS_CERTIFICADO, CODIGO_EMPRESA, OBSERVACAO_GERAL,"),
                                    QStringLiteral("       OBSERVACAO_CORPO"),
                                    QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_OBS_CERTIFICADO"),
                                    QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    // With cached updates, posted changes stay in the query until they are applied. The table name
    // and the key column tell it where to write and which row to find.
    Q_Certificado_Inspecao->SetCachedUpdates(true);
    Q_Certificado_Inspecao->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS_OBS_CERTIFICADO"));
    Q_Certificado_Inspecao->SetKeyFields(QStringLiteral("ID_PARAMETROS_OBS_CERTIFICADO"));
    // Gives a new observation its key from the sequence and its company from the parameter row
    // right on insertion. Without the company the row would not come back the next time, as the
    // query filters on it.
    Q_Certificado_Inspecao->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("ID_PARAMETROS_OBS_CERTIFICADO"))
            ->SetValue(ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_PARAMETROS_OBS_CERTIFICADO")));
        ds->FieldByName(kCodigoEmpresa)->SetValue(MainTable ? MainTable->FieldByName(kCodigoEmpresa)->Value() : QVariant());
    };
    // Runs at each opening, because the fields can be reached only once the query is open. The
    // company column is hidden: the filter makes it the same in all the rows listed.
    Q_Certificado_Inspecao->AfterOpen = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("ID_PARAMETROS_OBS_CERTIFICADO"))->SetDisplayLabel(QStringLiteral("Código"));
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetVisible(false);
        ds->FieldByName(QStringLiteral("OBSERVACAO_GERAL"))->SetDisplayLabel(QStringLiteral("Observação Geral"));
        ds->FieldByName(QStringLiteral("OBSERVACAO_CORPO"))->SetDisplayLabel(QStringLiteral("Observação Corpo"));
    };
    dsCertificado_Inspecao = new TDataSource(this);
    dsCertificado_Inspecao->SetDataSet(Q_Certificado_Inspecao);
    TTabSheet *certificado = Aba(QStringLiteral("Certificado Inspeção Sanitária"));
    gbObservacoes = new TGroupBox(this, certificado);
    gbObservacoes->SetName(QStringLiteral("gbObservacoes"));
    gbObservacoes->SetCaption(QStringLiteral("Observações"));
    gbObservacoes->SetBounds(8, 200, 744, 220);
    grdCertificadoInspecao = new TDBGrid(this, gbObservacoes);
    grdCertificadoInspecao->SetName(QStringLiteral("grdCertificadoInspecao"));
    grdCertificadoInspecao->SetBounds(8, 20, 728, 192);
    grdCertificadoInspecao->SetReadOnly(true);
    grdCertificadoInspecao->SetDataSource(dsCertificado_Inspecao);
    // Starts at 52 to leave room for the buttons, which stand at 22 and are 24 high and so end at
    // 46. The grid ends at 52 + 160 = 212, within the group's height of 220.
    grdCertificadoInspecao->SetBounds(8, 52, 728, 160);
    {
        TColumn *c = grdCertificadoInspecao->AddColumn(QStringLiteral("ID_PARAMETROS_OBS_CERTIFICADO"), QStringLiteral("Código"), 70);
        c->SetTitleAlignment(taCenter);
        grdCertificadoInspecao->AddColumn(QStringLiteral("OBSERVACAO_GERAL"), QStringLiteral("Observação Geral"), 300)->SetTitleAlignment(taCenter);
        TColumn *corpo = grdCertificadoInspecao->AddColumn(QStringLiteral("OBSERVACAO_CORPO"), QStringLiteral("Observação Corpo"), 340);
        corpo->SetTitleAlignment(taCenter);
        corpo->OnGetDisplayText = [](TColumn *, int, QString &texto) { texto = texto.left(250); };
    }
    // Puts the buttons on one row above the grid. With a width of 90 and a gap of 4, the lefts
    // passed below are 8, 102 (8 + 90 + 4) and 196.
    auto botaoObs = [this](const char *nome, const QString &titulo, int x) {
        auto *b = new TSpeedButton(this, gbObservacoes);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(titulo);
        b->SetBounds(x, 22, 90, 24);
        return b;
    };
    btAdicionaObservacao = botaoObs("btAdicionaObservacao", QStringLiteral("Adiciona"), 8);
    btAdicionaObservacao->OnClick = [this](TObject *) { AdicionaObservacaoCertificado(); };
    btModificaObservacao = botaoObs("btModificaObservacao", QStringLiteral("Modifica"), 102);
    btModificaObservacao->OnClick = [this](TObject *) { ModificaObservacaoCertificado(); };
    btExcluiObservacao = botaoObs("btExcluiObservacao", QStringLiteral("Exclui"), 196);
    btExcluiObservacao->OnClick = [this](TObject *) { ExcluiObservacaoCertificado(); };
    grdCertificadoInspecao->OnDblClick = [this](TObject *) { ModificaObservacaoCertificado(); };
    grdCertificadoInspecao->OnTitleClick = [this](TColumn *c) { CliqueTitulo(c); };
    pmCertificado = new TPopupMenu(this);
    pmCertificado->SetName(QStringLiteral("pmCertificado"));
    // Menu entries have shortcut keys of their own, so each one asks its button whether the action
    // is allowed. A rule that disables the button thereby stops the key as well.
    pmCertificado->AddItem(QStringLiteral("miAdicionaObservacao"), QStringLiteral("Ad&iciona"), QStringLiteral("Ins"))->OnClick =
        [this](TObject *) { if (btAdicionaObservacao->Enabled()) AdicionaObservacaoCertificado(); };
    pmCertificado->AddItem(QStringLiteral("miModificaObservacao"), QStringLiteral("Modi&fica"), QStringLiteral("Enter"))->OnClick =
        [this](TObject *) { if (btModificaObservacao->Enabled()) ModificaObservacaoCertificado(); };
    pmCertificado->AddItem(QStringLiteral("miExcluiObservacao"), QStringLiteral("Excl&ui"), QStringLiteral("Ctrl+Del"))->OnClick =
        [this](TObject *) { if (btExcluiObservacao->Enabled()) ExcluiObservacaoCertificado(); };
    grdCertificadoInspecao->SetPopupMenu(pmCertificado);

    // Freight modalities, all of them, by code.
    Q_ModalidadeFrete = new TFDQuery(this);
    Q_ModalidadeFrete->setObjectName(QStringLiteral("Q_ModalidadeFrete"));
    Q_ModalidadeFrete->SetConnection(ConexaoModulo());
    // TIPO_TRANSPORTE_DESC turns the stored letter into grid text: P gives "Próprio", T
    // "Terceiro", X a dash, and another letter gives null. It is computed by the query and is no
    // column of the table, so a row just added has no text there until the list is read again.
    Q_ModalidadeFrete->SetSQL({QStringLiteral("SELECT CODIGO_MODALIDADE_FRETE, DESCRICAO, TIPO_TRANSPORTE,"),
                               QStringLiteral("       CASE TIPO_TRANSPORTE WHEN 'P' THEN 'Próprio' WHEN 'T' THEN 'Terceiro'"),
                               QStringLiteral("            WHEN 'X' THEN '-' END TIPO_TRANSPORTE_DESC"),
                               QStringLiteral("  FROM MIRVO_FIS.MODALIDADE_FRETE_NFE"),
                               QStringLiteral(" ORDER BY CODIGO_MODALIDADE_FRETE")});
    Q_ModalidadeFrete->SetCachedUpdates(true);
    Q_ModalidadeFrete->SetUpdateTableName(QStringLiteral("MIRVO_FIS.MODALIDADE_FRETE_NFE"));
    Q_ModalidadeFrete->SetKeyFields(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    // Refuses to post a modality with a blank required column. The columns are tested in the order
    // listed; the first blank one shows its message and Abort stops the post, leaving the record
    // in edit. Because of trimmed, a value made of spaces counts as blank.
    Q_ModalidadeFrete->BeforePost = [](TDataSet *ds) {
        const struct {
            const char *coluna;
            const char *mensagem;
        } obrigatorias[] = {
            {"CODIGO_MODALIDADE_FRETE", "Atenção! É necessário informar a Código da Modalidade do Frete."},
            {"DESCRICAO", "Atenção! É necessário informar a Descrição da Modalidade do Frete."},
            {"TIPO_TRANSPORTE", "Atenção! É necessário informar a Tipo Transporte da Modalidade do Frete."},
        };
        for (const auto &o : obrigatorias)
            if (ds->FieldByName(QString::fromLatin1(o.coluna))->AsString().trimmed().isEmpty()) {
                // The messages contain accented letters and are decoded as UTF-8. The column names
                // are plain ASCII, for which fromLatin1 is enough.
                MessageDlg(QString::fromUtf8(o.mensagem), mtError, mbOK);
                Abort();
            }
    };
    dsModalidadeFrete = new TDataSource(this);
    dsModalidadeFrete->SetDataSet(Q_ModalidadeFrete);
    TTabSheet *modalidade = Aba(QStringLiteral("Faturamento|Frete|Modalidade"));
    auto botaoModalidade = [this, modalidade](const char *nome, const QString &titulo, int x) {
        auto *b = new TSpeedButton(this, modalidade);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(titulo);
        b->SetBounds(x, 8, 90, 24);
        return b;
    };
    btnNovaModalidadeFrete = botaoModalidade("btnNovaModalidadeFrete", QStringLiteral("Adicionar"), 8);
    btnNovaModalidadeFrete->OnClick = [this](TObject *) { btnNovaModalidadeFreteClick(); };
    btnExcluirModalidadeFrete = botaoModalidade("btnExcluirModalidadeFrete", QStringLiteral("Excluir"), 102);
    btnExcluirModalidadeFrete->OnClick = [this](TObject *) { btnExcluirModalidadeFreteClick(); };
    grdModalidadeFrete = new TDBGrid(this, modalidade);
    grdModalidadeFrete->SetName(QStringLiteral("grdModalidadeFrete"));
    grdModalidadeFrete->SetReadOnly(true);
    grdModalidadeFrete->SetDataSource(dsModalidadeFrete);
    grdModalidadeFrete->SetBounds(8, 40, 728, 300);
    grdModalidadeFrete->AddColumn(QStringLiteral("CODIGO_MODALIDADE_FRETE"), QStringLiteral("Código"), 70);
    grdModalidadeFrete->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 480);
    grdModalidadeFrete->AddColumn(QStringLiteral("TIPO_TRANSPORTE_DESC"), QStringLiteral("Tipo Transporte"), 140);

    // Gets its field name here but no data source: that belongs to F_ParametrosVenda, which may
    // not exist at this moment. FormShow assigns it when that form is there.
    Memo_ObservacaoBloqueioEtiquetas = new TDBMemo(this, Aba(QStringLiteral("Recepção de Produtos|Devolução Entrada Física")));
    Memo_ObservacaoBloqueioEtiquetas->SetName(QStringLiteral("Memo_ObservacaoBloqueioEtiquetas"));
    Memo_ObservacaoBloqueioEtiquetas->SetMaxLength(400);
    Memo_ObservacaoBloqueioEtiquetas->SetDataField(QStringLiteral("OBSERVACAO"));
    Memo_ObservacaoBloqueioEtiquetas->SetBounds(8, 240, 600, 60);
    {
        auto *rotulo = new TLabel(this, Memo_ObservacaoBloqueioEtiquetas->Parent());
        rotulo->SetName(QStringLiteral("lbObservacaoBloqueioEtiquetas"));
        rotulo->SetCaption(QStringLiteral("Observação"));
        rotulo->SetBounds(8, 220, 300, 18);
        rotulo->SetFocusControl(Memo_ObservacaoBloqueioEtiquetas);
    }
    TTabSheet *cancelamento = Aba(QStringLiteral("Pedido|Cancelamento Pedido"));
    Q_ExcecaoPorAgenteVendas = new TFDQuery(this);
    Q_ExcecaoPorAgenteVendas->setObjectName(QStringLiteral("Q_ExcecaoPorAgenteVendas"));
    Q_ExcecaoPorAgenteVendas->SetConnection(ConexaoModulo());
    {
        TDefinicaoTabelaFilha excecoes;
        excecoes.Tabela = QStringLiteral("MIRVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN");
        excecoes.Consulta = {QStringLiteral("SELECT E.ID_PARAMETROS_EXCECAO_AGT_CAN, E.CODIGO_EMPRESA, E.CODIGO_REPRESENTANTE,"),
                             QStringLiteral("       R.NOME_FANTASIA, E.DIAS_CANCELAMENTO"),
                             QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN E"),
                             QStringLiteral("  LEFT JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = E.CODIGO_REPRESENTANTE"),
                             QStringLiteral(" WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                             QStringLiteral(" ORDER BY E.CODIGO_REPRESENTANTE")};
        excecoes.ColunasChave = {QStringLiteral("ID_PARAMETROS_EXCECAO_AGT_CAN")};
        excecoes.Sequencia = QStringLiteral("MIRVO_VEN.SQ_PARAMETROS_EXCECAO_AGT_CAN");
        // NOME_FANTASIA is absent from both column lists because it comes from the joined table
        // and exists for display only. The key and the company are written on insert and are not
        // among the updated columns, so a later change cannot move a row to another company.
        excecoes.ColunasInsere = {QStringLiteral("ID_PARAMETROS_EXCECAO_AGT_CAN"), kCodigoEmpresa,
                                  QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("DIAS_CANCELAMENTO")};
        excecoes.ColunasAltera = {QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("DIAS_CANCELAMENTO")};
        excecoes.Padroes = {{QStringLiteral("DIAS_CANCELAMENTO"), 0}};
        // Each change is written at once.
        excecoes.GravaAoPostar = true;
        upExcecaoPorAgenteVendas = abas_->LigaTabelaFilha(Q_ExcecaoPorAgenteVendas, excecoes);
    }
    Q_ExcecaoPorAgenteVendas->AfterOpen = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("ID_PARAMETROS_EXCECAO_AGT_CAN"))->SetVisible(false);
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetVisible(false);
        ds->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetDisplayLabel(QStringLiteral("Código"));
        ds->FieldByName(QStringLiteral("NOME_FANTASIA"))->SetDisplayLabel(QStringLiteral("Razão Social"));
        ds->FieldByName(QStringLiteral("DIAS_CANCELAMENTO"))->SetDisplayLabel(QStringLiteral("Dias Cancelamento"));
        // The format "0" shows whole days and prints a zero as 0, so an exception that still has
        // its default of zero days is not mistaken for an empty cell.
        ds->FieldByName(QStringLiteral("DIAS_CANCELAMENTO"))->SetDisplayFormat(QStringLiteral("0"));
    };
    dsExcecaoPorAgenteVendas = new TDataSource(this);
    dsExcecaoPorAgenteVendas->SetDataSet(Q_ExcecaoPorAgenteVendas);
    gbExcecaoAgente = new TGroupBox(this, cancelamento);
    gbExcecaoAgente->SetName(QStringLiteral("gbExcecaoAgente"));
    gbExcecaoAgente->SetCaption(QStringLiteral("Exceção por Agente de Venda"));
    gbExcecaoAgente->SetBounds(8, 100, 600, 190);
    btAddExcecaoAgente = new TSpeedButton(this, gbExcecaoAgente);
    btAddExcecaoAgente->SetName(QStringLiteral("btAddExcecaoAgente"));
    btAddExcecaoAgente->SetCaption(QStringLiteral("+"));
    btAddExcecaoAgente->SetBounds(8, 18, 24, 22);
    btAddExcecaoAgente->OnClick = [this](TObject *) { AdicionaExcecaoAgente(); };
    btDelExcecaoAgente = new TSpeedButton(this, gbExcecaoAgente);
    btDelExcecaoAgente->SetName(QStringLiteral("btDelExcecaoAgente"));
    btDelExcecaoAgente->SetCaption(QStringLiteral("-"));
    btDelExcecaoAgente->SetBounds(34, 18, 24, 22);
    btDelExcecaoAgente->OnClick = [this](TObject *) { ExcluiExcecaoAgente(); };
    grdExcecaoAgente = new TDBGrid(this, gbExcecaoAgente);
    grdExcecaoAgente->SetName(QStringLiteral("grdExcecaoAgente"));
    grdExcecaoAgente->SetDataSource(dsExcecaoPorAgenteVendas);
    grdExcecaoAgente->SetBounds(8, 44, 584, 138);
    // Only the days are typed in the grid.
    grdExcecaoAgente->AddColumn(QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("Código"), 70)->SetReadOnly(true);
    grdExcecaoAgente->AddColumn(QStringLiteral("NOME_FANTASIA"), QStringLiteral("Razão Social"), 300)->SetReadOnly(true);
    grdExcecaoAgente->AddColumn(QStringLiteral("DIAS_CANCELAMENTO"), QStringLiteral("Dias Cancelamento"), 130);
    // Rule C1 also switches the exceptions group, which is the form's own.
    abas_->AoClicar(QStringLiteral("cbCancelarAutPedidos"), [this] {
        const bool ligado = Controle<TCheckBox>(QStringLiteral("cbCancelarAutPedidos"))->Checked();
        // The casts give the braced list a single element type; a group box pointer and speed
        // button pointers side by side would not let the loop deduce one. FormShow sets the same
        // state itself after opening the exceptions.
        for (TControl *c : {static_cast<TControl *>(gbExcecaoAgente), static_cast<TControl *>(btAddExcecaoAgente),
                            static_cast<TControl *>(btDelExcecaoAgente)})
            c->SetEnabled(ligado);
    });

    TTabSheet *analise = Aba(QStringLiteral("Crédito e Cobrança|Análise Crédito"));
    Q_AnaliseCredito = new TFDQuery(this);
    Q_AnaliseCredito->setObjectName(QStringLiteral("Q_AnaliseCredito"));
    Q_AnaliseCredito->SetConnection(ConexaoModulo());
    {
        TDefinicaoTabelaFilha permissoes;
        permissoes.Tabela = QStringLiteral("MIRVO_VEN.PERMISSAO_ANALISE_CREDITO");
        permissoes.Consulta = {QStringLiteral("SELECT ID_PERMISSAO_CREDITO, CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO, APROVAR_CREDITO"),
                              QStringLiteral("  FROM MIRVO_VEN.PERMISSAO_ANALISE_CREDITO"),
                              QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                              QStringLiteral(" ORDER BY USUARIO")};
        permissoes.ColunasChave = {QStringLiteral("ID_PERMISSAO_CREDITO")};
        permissoes.Sequencia = QStringLiteral("MIRVO_VEN.SQ_PERMISSAO_ANALISE_CREDITO");
        permissoes.ColunasInsere = {QStringLiteral("ID_PERMISSAO_CREDITO"), kCodigoEmpresa, QStringLiteral("USUARIO"),
                                    QStringLiteral("SOLICITAR_CREDITO"), QStringLiteral("APROVAR_CREDITO")};
        // USUARIO is left out, and its grid column is read-only: whom a permission belongs to is
        // settled when the row is added. To give it to another user, the row is deleted and a new
        // one is inserted.
        permissoes.ColunasAltera = {QStringLiteral("SOLICITAR_CREDITO"), QStringLiteral("APROVAR_CREDITO")};
        permissoes.Padroes = {{QStringLiteral("SOLICITAR_CREDITO"), 0}, {QStringLiteral("APROVAR_CREDITO"), 0}};
        // As with the agent exceptions, posting a row writes it at once. A permission ticked in
        // the grid therefore counts from the post, whether or not the parameter row is saved
        // afterwards.
        permissoes.GravaAoPostar = true;
        upAnaliseCredito = abas_->LigaTabelaFilha(Q_AnaliseCredito, permissoes);
    }
    dsAnaliseCredito = new TDataSource(this);
    dsAnaliseCredito->SetDataSet(Q_AnaliseCredito);
    auto botao = [this](TWinControl *pai, const char *nome, const QString &titulo, int x, int y) {
        auto *b = new TSpeedButton(this, pai);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(titulo);
        b->SetBounds(x, y, 100, 24);
        return b;
    };
    btAdicionaAnaliseCredito = botao(analise, "btAdicionaAnaliseCredito", QStringLiteral("Adiciona"), 8, 250);
    btAdicionaAnaliseCredito->OnClick = [this](TObject *) { AdicionaAnaliseCredito(); };
    btExcluiAnaliseCredito = botao(analise, "btExcluiAnaliseCredito", QStringLiteral("Exclui"), 112, 250);
    btExcluiAnaliseCredito->OnClick = [this](TObject *) { ExcluiAnaliseCredito(); };
    btCopiarRegras = botao(analise, "btCopiarRegras", QStringLiteral("Copiar Regras"), 216, 250);
    btCopiarRegras->OnClick = [this](TObject *) { CopiaRegrasAnaliseCredito(); };
    grdAnaliseCredito = new TDBGrid(this, analise);
    grdAnaliseCredito->SetName(QStringLiteral("grdAnaliseCredito"));
    grdAnaliseCredito->SetDataSource(dsAnaliseCredito);
    grdAnaliseCredito->SetBounds(8, 298, 500, 160);
    grdAnaliseCredito->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 200)->SetReadOnly(true);
    grdAnaliseCredito->AddColumn(QStringLiteral("SOLICITAR_CREDITO"), QStringLiteral("Solicitar"), 110)->SetCheckBox(true);
    grdAnaliseCredito->AddColumn(QStringLiteral("APROVAR_CREDITO"), QStringLiteral("Aprovar"), 110)->SetCheckBox(true);
    {
        // The user column stands alone under an untitled band, while the two permissions share
        // "Limite Crédito". Each column needs its band set, since the heading is drawn from that
        // link.
        grdAnaliseCredito->ColumnByFieldName(QStringLiteral("USUARIO"))->SetBand(grdAnaliseCredito->AddBand());
        TGridBand *limite = grdAnaliseCredito->AddBand(QStringLiteral("Limite Crédito"));
        grdAnaliseCredito->ColumnByFieldName(QStringLiteral("SOLICITAR_CREDITO"))->SetBand(limite);
        grdAnaliseCredito->ColumnByFieldName(QStringLiteral("APROVAR_CREDITO"))->SetBand(limite);
        auto *titulo = new TLabel(this, analise);
        titulo->SetName(QStringLiteral("lbLimitesCredito"));
        titulo->SetCaption(QStringLiteral("Limites de Crédito"));
        titulo->SetBounds(8, 278, 300, 18);
        titulo->SetFocusControl(grdAnaliseCredito);
    }
    // The row is passed as a function, so the object sees the MainTable of the moment it asks. The
    // second lambda is its way to store the row: Grava writes it and Altera goes back to editing,
    // so the user can carry on after the limits have a saved row to refer to.
    alcadas_ = std::make_unique<TAlcadasCredito>(
        this, analise, 466, [this]() -> TDataSet * { return MainTable; },
        [this] {
            Grava();
            Altera();
        },
        abas_->Servicos());
    abas_->AoClicar(QStringLiteral("cbAtivarControleAnaliseCredito"), [this] {
        HabilitaAnaliseCredito(Controle<TCheckBox>(QStringLiteral("cbAtivarControleAnaliseCredito"))->Checked());
    });
    // The index is not the stored value: item 0 stands for 1, and another item, or no selection
    // (-1), stands for 0. With 1, ExibeAlcadasAprovacao shows the approval levels and hides the
    // per-user approval column.
    Controle<TCustomRadioGroup>(QStringLiteral("rgAlcadaAprovarAvFinanceira"))->OnClick = [this](TObject *) {
        ExibeAlcadasAprovacao(Controle<TCustomRadioGroup>(QStringLiteral("rgAlcadaAprovarAvFinanceira"))->ItemIndex() == 0 ? 1 : 0);
    };
    if (TPageControl *credito = abas_->PaginasDe(QStringLiteral("Crédito e Cobrança")))
        credito->OnChange = [this, credito](TObject *) {
            // On entering the analysis page the state is taken from the row's columns, not from
            // clicks, so it also fits a row whose boxes nobody has touched. A null column reads as
            // 0 through ValorInteiro, which leaves the block disabled.
            if (credito->ActivePage() != Aba(QStringLiteral("Crédito e Cobrança|Análise Crédito")))
                return;
            ExibeAlcadasAprovacao(ValorInteiro(QStringLiteral("ALCADA_APROVAR_AVFINANCEIRA")));
            HabilitaAnaliseCredito(ValorInteiro(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO")) == 1);
        };

    TTabSheet *safe = Aba(QStringLiteral("Integração|Safe Trace - Garantia Procedência"));
    Q_ClientesSafeTrace = new TFDQuery(this);
    Q_ClientesSafeTrace->setObjectName(QStringLiteral("Q_ClientesSafeTrace"));
    Q_ClientesSafeTrace->SetConnection(ConexaoModulo());
    // Reads a flag kept in the client table itself, with no company filter. The list is thus the
    // same whichever company's parameters are open, and a client added or removed here changes for
    // all of them.
    Q_ClientesSafeTrace->SetSQL({QStringLiteral("SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL"),
                                 QStringLiteral("  FROM MIRVO_FIN.CLIENTE"),
                                 QStringLiteral(" WHERE ATIVO_SAFE_TRACE = 1"),
                                 QStringLiteral(" ORDER BY RAZAO_SOCIAL")});
    Q_ClientesSafeTrace->AfterOpen = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetDisplayLabel(QStringLiteral("Código"));
        ds->FieldByName(QStringLiteral("CGC"))->SetDisplayLabel(QStringLiteral("CNPJ"));
        ds->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetDisplayLabel(QStringLiteral("Razão Social"));
    };
    dsClientesSafeTrace = new TDataSource(this);
    dsClientesSafeTrace->SetDataSet(Q_ClientesSafeTrace);
    btIncluiClienteSafeTrace = new TSpeedButton(this, safe);
    btIncluiClienteSafeTrace->SetName(QStringLiteral("btIncluiClienteSafeTrace"));
    btIncluiClienteSafeTrace->SetCaption(QStringLiteral("+"));
    btIncluiClienteSafeTrace->SetHint(QStringLiteral("Incluir Clientes Integração Safe Trace"));
    btIncluiClienteSafeTrace->SetBounds(8, 330, 24, 22);
    btIncluiClienteSafeTrace->OnClick = [this](TObject *) { IncluiClienteSafeTrace(); };
    btExcluiClienteSafeTrace = new TSpeedButton(this, safe);
    btExcluiClienteSafeTrace->SetName(QStringLiteral("btExcluiClienteSafeTrace"));
    btExcluiClienteSafeTrace->SetCaption(QStringLiteral("-"));
    btExcluiClienteSafeTrace->SetHint(QStringLiteral("Excluir Cliente Integração Safe Trace"));
    btExcluiClienteSafeTrace->SetBounds(34, 330, 24, 22);
    btExcluiClienteSafeTrace->OnClick = [this](TObject *) { ExcluiClienteSafeTrace(); };
    grdClientesSafeTrace = new TDBGrid(this, safe);
    grdClientesSafeTrace->SetName(QStringLiteral("grdClientesSafeTrace"));
    {
        auto *titulo = new TLabel(this, safe);
        titulo->SetName(QStringLiteral("lbClientesSafeTrace"));
        titulo->SetCaption(QStringLiteral("Clientes Ativos na Integração"));
        titulo->SetBounds(66, 333, 300, 18);
        titulo->SetFocusControl(grdClientesSafeTrace);
    }
    grdClientesSafeTrace->SetReadOnly(true);
    grdClientesSafeTrace->SetDataSource(dsClientesSafeTrace);
    grdClientesSafeTrace->SetBounds(8, 356, 600, 150);
    abas_->AoClicar(QStringLiteral("cbIntegraSafeTrace"), [this] {
        HabilitaSafeTrace(Controle<TCheckBox>(QStringLiteral("cbIntegraSafeTrace"))->Checked());
    });
    abas_->AoClicar(QStringLiteral("cbAtivarIntegracaoMultiCte"), [this] {
        // Boxes also change while a row is loaded into a form not yet on screen. Those changes are
        // left out here, and FormShow applies the same rule itself from the box's state.
        if (Visible())
            HabilitaMultiCTe(Controle<TCheckBox>(QStringLiteral("cbAtivarIntegracaoMultiCte"))->Checked());
    });

    // Credit: the situation of each block follows its "Alterar para" only; the routine has a
    // default; the overdue-titles check shows with the network unblocking.
    abas_->AoClicar(QStringLiteral("chkAtivarBloqueioPorInadimplencia"), [this] {
        // The fixed false switches the edit and its button off on ticking and on unticking alike;
        // the state of the clicked box has no say in it.
        abas_->Aplica(TTipoRegra::Habilita, {QStringLiteral("DBEdit3"), QStringLiteral("B_Situacao")}, false);
        PreencheRotina();
    });
    abas_->AoClicar(QStringLiteral("chkAtivarBloqueioInatividade"), [this] {
        abas_->Aplica(TTipoRegra::Habilita, {QStringLiteral("DBEdit56"), QStringLiteral("btnSituacaoInativo")}, false);
    });
    abas_->AoClicar(QStringLiteral("chkDesbloqueioPorInadimplencia"), [this] {
        abas_->Aplica(TTipoRegra::Habilita, {QStringLiteral("DBEdit8"), QStringLiteral("SpeedButton2")}, false);
    });
    // Both boxes run the same test, and the unblocking one alone decides. FormShow gives the check
    // its first visibility from the DESBLOQUEIO_REDE column.
    for (const char *rede : {"cbBloqueioRede", "cbDesbloqueioRede"})
        abas_->AoClicar(QString::fromLatin1(rede), [this] {
            Controle<TControl>(QStringLiteral("cbValidarTitulosVencidos"))
                ->SetVisible(Controle<TCheckBox>(QStringLiteral("cbDesbloqueioRede"))->Checked());
        });
    // Entering the empty edit offers the default routine, so the user finds it there and can
    // change it. A text already present is kept by PreencheRotina.
    Controle<TWinControl>(QStringLiteral("edtRotinaInadimplencia"))->OnEnter = [this](TObject *) { PreencheRotina(); };

    // ICMS: the commitment's ledger account decides the cost object (unified chart); the
    // receivable title of the anticipated ICMS-ST.
    if (TCampoPesquisa *empenho = abas_->Pesquisa(QStringLiteral("X2"))) {
        // The earlier exit handler is copied by the init-capture and called first, so the account
        // check that follows looks at EMPENHO_ICMS after that handler has done its part.
        empenho->Edit->OnExit = [this, anterior = empenho->Edit->OnExit](TObject *sender) {
            if (anterior)
                anterior(sender);
            // The null test matters: an empty commitment would find no account, and
            // AplicaObjetoCustoDaConta answers that by clearing the cost object and locking its
            // edit.
            if (planoContasUnificado_ == 1 && MainTable && !MainTable->FieldByName(QStringLiteral("EMPENHO_ICMS"))->IsNull())
                verifica_conta_contabil(MainTable->FieldByName(QStringLiteral("EMPENHO_ICMS"))->Value());
        };
    }
    abas_->AoClicar(QStringLiteral("cbGerarTituloReceberSeparado"), [this] {
        const bool separado = Controle<TCheckBox>(QStringLiteral("cbGerarTituloReceberSeparado"))->Checked();
        // An unchecked box in a form that is not visible comes from loading a row. Leaving here
        // keeps that load from clearing the due day and from putting the row into edit.
        if (!separado && !Visible())
            return;
        // Unchecking by the user drops the due day, which belongs to the separate title. A row in
        // browse state has to enter edit first, because a field cannot be changed while browsing.
        if (!separado && MainTable && MainTable->Active()) {
            if (MainTable->State() == dsBrowse)
                MainTable->Edit();
            MainTable->FieldByName(QStringLiteral("DIA_VENCIMENTO_TITULO"))->Clear();
        }
        abas_->Aplica(TTipoRegra::Visivel, {QStringLiteral("lbedDiaVencimentoTitulo"), QStringLiteral("edDiaVencimentoTitulo")}, separado);
    });
    abas_->AoClicar(QStringLiteral("DBcheckIncluiICMSAntecipado"), [this] { IncluiIcmsAntecipadoClick(); });

    // The palletising rule is also re-applied by two other boxes of the page.
    for (const char *cb : {"cbDataBoletimAtual", "cbRecProdPesoPadrao"})
        abas_->AoClicar(QString::fromLatin1(cb), [this] { abas_->AplicaRegra(QStringLiteral("RP1")); });
    abas_->AoClicar(QStringLiteral("cbAtivaBloqueioDevolucao"), [this] {
        auto *cb = Controle<TCheckBox>(QStringLiteral("cbAtivaBloqueioDevolucao"));
        HabilitaBloqueioEtiquetas(cb->Checked());
        // A new block gets the standard observation when it has none.
        TDataSet *obs = F_ParametrosVenda ? F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao : nullptr;
        // The standard text is set only by a click that takes the observation from browse to edit.
        // While it is already being edited or inserted, further clicks leave it as it stands, so
        // words the user has typed are not replaced.
        if (!obs || !obs->Active() || obs->State() == dsEdit || obs->State() == dsInsert)
            return;
        obs->Edit();
        if (cb->Checked() && obs->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().trimmed().isEmpty())
            obs->FieldByName(QStringLiteral("OBSERVACAO"))->SetValue(QStringLiteral("Bloqueado automaticamente na Devolução para análise da Qualidade"));
    });

    // Every trigger box starts unchecked: loading a row that checks one runs its click.
    abas_->LigaAoRegistro();

    // The page objects find their controls through abas_, which is why they come after the pages
    // have been built. The update right and the chamber flag are passed as functions and so are
    // read at the time of use.
    danfe_ = std::make_unique<TAbaDanfe>(this, *abas_);
    faturamento_ = std::make_unique<TAbaFaturamento>(this, *abas_, Aba(QStringLiteral("Faturamento")), dsMainTable);
    faturamentoPaginas_ = std::make_unique<TAbaFaturamentoPaginas>(this, *abas_, [this] { return permite_enderecar_camara; },
                                                                   [this] { return !NO_Update; });
    notaFiscal_ = std::make_unique<TAbaNotaFiscal>(this, *abas_, [this] { return !NO_Update; }, fundeinfra);
    if (TPageControl *pc = abas_->PaginasDe(QStringLiteral("Faturamento")))
        pc->OnChange = [this, pc](TObject *) {
            faturamentoPaginas_->PaginaAlterada(pc->ActivePage());
            notaFiscal_->PaginaAlterada(pc->ActivePage());
            // The freight page always opens on its general settings.
            if (pc->ActivePage() == Aba(QStringLiteral("Faturamento|Frete")))
                if (TPageControl *frete = abas_->PaginasDe(QStringLiteral("Faturamento|Frete")))
                    frete->SetActivePage(Aba(QStringLiteral("Faturamento|Frete|Geral")));
        };
    // The bottom pages of the tab stand below its grid.
    if (TPageControl *pc = abas_->PaginasDe(QStringLiteral("Faturamento"))) {
        // Measures the grid instead of using a fixed top, so the pages follow if the grid's size
        // changes: a grid at top 8 with height 240 puts them at 256.
        auto *g = faturamento_->DBVerticalGrid_Faturamento;
        pc->SetTop(g->Top() + g->Height() + 8);
    }
    // 120 is where the block starts on its page. As with the credit levels, it gets the row and a
    // save-and-reopen step as functions; the last function asks the box each time, so the answer
    // fits the moment and not the construction.
    excecoesHorario_ = std::make_unique<TExcecoesHorario>(
        this, Aba(QStringLiteral("Pedido|Horário Digitação")), 120, [this]() -> TDataSet * { return MainTable; },
        [this] {
            Grava();
            Altera();
        },
        [this] { return Controle<TCheckBox>(QStringLiteral("cbAtivaHorarioPedidos"))->Checked(); }, abas_->Servicos());
    abas_->AoClicar(QStringLiteral("cbAtivaHorarioPedidos"), [this] {
        excecoesHorario_->Habilita(Controle<TCheckBox>(QStringLiteral("cbAtivaHorarioPedidos"))->Checked());
    });
    {
        // The block is placed 8 pixels under the measured bottom of the radio group, so a change
        // in the group's height moves it along.
        auto *forma = Controle<TControl>(QStringLiteral("rgTipoValidacaoDataEntrega"));
        dataEntrega_ = std::make_unique<TAbaDataEntrega>(
            this, *abas_, Aba(QStringLiteral("Pedido|Data Entrega|Validar Data Entrega no Pedido")), forma->Top() + forma->Height() + 8,
            [this]() -> TDataSet * { return MainTable; }, [this] { return !NO_Update; });
        // The user's click only: loading a record that flips the box must not write rows.
        auto *ativar = Controle<TCheckBox>(QStringLiteral("cbValidarDataEntrega"));
        // Hooked on the control's own OnClick and not through AoClicar, whose handlers also run
        // when loading a row checks the box. The handler already present is kept and runs first,
        // so the rules are applied before AtivarClick works.
        ativar->OnClick = [this, antes = ativar->OnClick](TObject *sender) {
            if (antes)
                antes(sender);
            dataEntrega_->AtivarClick();
        };
    }
    // The accumulation block and the exposure block each have a button of their own, but both open
    // the same dialog of participating companies.
    for (const char *b : {"btnEmpresasMAC", "btnEmpresasMEC"})
        Controle<TSpeedButton>(QString::fromLatin1(b))->OnClick = [this](TObject *) { EmpresasCreditoCobranca(); };
    Controle<TSpeedButton>(QStringLiteral("btnReprocessarMAC"))->OnClick = [this](TObject *) {
        // Built anew for each click and destroyed by the unique_ptr when ShowModal is over, also
        // if it throws. Left to its owner alone, a dialog per click would pile up until the editor
        // is destroyed.
        std::unique_ptr<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo> f(
            new TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(this, abas_->Servicos()));
        f->ShowModal();
    };
    Controle<TSpeedButton>(QStringLiteral("btnReprocessarMEC"))->OnClick = [this](TObject *) {
        std::unique_ptr<TF_ParametrosVendaDetalheReprocessarMaiorExposicao> f(
            new TF_ParametrosVendaDetalheReprocessarMaiorExposicao(this, abas_->Servicos()));
        f->ShowModal();
    };
    if (TCampoPesquisa *contaSt = abas_->Pesquisa(QStringLiteral("X6"))) {
        auto saida = contaSt->Spec->SaidaPropria;
        // With a unified chart of accounts the account decides the ST cost object first.
        contaSt->Edit->OnExit = [this, contaSt](TObject *) {
            // An empty edit skips the account check, so merely passing through the field does not
            // clear and lock the cost object. PesquisaExit runs in both cases.
            if (!contaSt->Edit->Text().isEmpty() && planoContasUnificado_ == 1 && MainTable && MainTable->Active())
                verifica_conta_contabil_st_antecipado(MainTable->FieldByName(QStringLiteral("CONTA"))->Value());
            abas_->PesquisaExit(*contaSt);
        };
    }
    if (TCampoPesquisa *objetoIcms = abas_->Pesquisa(QStringLiteral("X3"))) {
        // With a unified chart the commitment's account decides the guide's cost object first;
        // an account with several cost objects offers only those. F3 searches only while the
        // account leaves the button enabled.
        objetoIcms->Botao->OnClick = [this, objetoIcms](TObject *) {
            if (!objetoIcms->Botao->Enabled() || !MainTable || !MainTable->Active())
                return;
            // A speed button does not take the focus itself. Moving it to the edit makes the
            // control being left run its exit code before the row is read below.
            if (objetoIcms->Edit->CanFocus())
                objetoIcms->Edit->SetFocus();
            QString sql = QStringLiteral("SELECT O.CODIGO_OBJETO_CUSTO Código, O.DESCRICAO Objeto_de_Custo\n"
                                         "  FROM MIRVO_GER.OBJETO_CUSTO O\n"
                                         " WHERE O.ATIVO = 1");
            if (planoContasUnificado_ == 1) {
                const QVariant empenho = MainTable->FieldByName(QStringLiteral("EMPENHO_ICMS"))->Value();
                // Reads the account again for the commitment now in the row, so the count tested
                // next is not left over from another one. The call also has effects: it may set or
                // clear the cost object and lock its edit.
                verifica_conta_contabil(empenho);
                // Only a count above 1 narrows the search. An account linked to objects 12 and 15
                // offers just those two, while an account with no links gives nothing to filter
                // by, so the active cost objects are all offered.
                if (!Q_ContaContabil->IsEmpty() && Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger() > 1)
                    sql += QStringLiteral("\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT L.CODIGO_OBJETO_CUSTO\n"
                                          "                                  FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
                                          "                                  JOIN MIRVO_GER.EMPENHO E ON E.ID_CONTA_CONTABIL = L.CODIGO_CONTA_CONTABIL\n"
                                          "                                 WHERE L.CODIGO_CONTA_CONTABIL = %1\n"
                                          "                                   AND E.CODIGO_EMPENHO = %2)")
                               .arg(QString::number(Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->AsFloat(), 'f', 0),
                                    QString::number(Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsFloat(), 'f', 0));
            }
            // The first number says which column of the query is returned. The code is selected
            // first here, hence 1; the search for X7 selects the description first and passes 2.
            const QVariant codigo = abas_->Servicos().Pesquisa(sql, 1, 2, 2);
            if (codigo.isNull())
                return;
            // A picked code takes the same path as a typed one: it is stored in the row, and then
            // the search field's exit routine is run for it by hand, since choosing in the dialog
            // does not leave the edit.
            TConstrutorAbas::Grava(MainTable, QStringLiteral("OBJETO_CUSTO_ICMS"), codigo);
            abas_->PesquisaExit(*objetoIcms);
        };
    }
    if (TCampoPesquisa *objetoSt = abas_->Pesquisa(QStringLiteral("X7"))) {
        objetoSt->Botao->OnClick = [this, objetoSt](TObject *) {
            if (!objetoSt->Botao->Enabled() || !MainTable || !MainTable->Active())
                return;
            if (objetoSt->Edit->CanFocus())
                objetoSt->Edit->SetFocus();
            // Same flow as the X3 search, but with the account found by CONTA. The narrowing text
            // begins with AND, so the base query must keep a WHERE clause and carry no ORDER BY of
            // its own.
            QString sql = QStringLiteral("SELECT DESCRICAO Descrição, CODIGO_OBJETO_CUSTO Código\n  FROM MIRVO_GER.OBJETO_CUSTO\n WHERE ATIVO = 1");
            if (planoContasUnificado_ == 1) {
                verifica_conta_contabil_st_antecipado(MainTable->FieldByName(QStringLiteral("CONTA"))->Value());
                if (!Q_ContaContabilAnt->IsEmpty() && Q_ContaContabilAnt->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger() > 1)
                    sql += QStringLiteral("\n   AND CODIGO_OBJETO_CUSTO IN (SELECT CODIGO_OBJETO_CUSTO FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO"
                                          " WHERE CODIGO_CONTA_CONTABIL = %1)\n ORDER BY 2")
                               .arg(QString::number(Q_ContaContabilAnt->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->AsFloat(), 'f', 0));
            }
            const QVariant codigo = abas_->Servicos().Pesquisa(sql, 2, 2, 1);
            if (codigo.isNull())
                return;
            TConstrutorAbas::Grava(MainTable, QStringLiteral("OBJETO_CUSTO_ICMSST_ANT"), codigo);
            abas_->PesquisaExit(*objetoSt);
        };
    }
    // Has to follow the building of the pages, because it places buttons beside existing edits and
    // records the heights at which the routing rows were built.
    LigaIntegracaoRoteirizacao();
    btnConfigurarUF = new TSpeedButton(this, Aba(QStringLiteral("ICMS")));
    btnConfigurarUF->SetName(QStringLiteral("btnConfigurarUF"));
    btnConfigurarUF->SetCaption(QStringLiteral("&Configurar por UF..."));
    btnConfigurarUF->SetHint(QStringLiteral("Abre tela de Configuração de fornecedor por UF"));
    // Beside its "Fornecedor" caption in the ST payable title, where the other rows have their edit.
    if (auto *rotulo = Controle<TControl>(QStringLiteral("lbFornecedorUfIcmsSt")); rotulo && abas_->Pesquisa(QStringLiteral("X5"))) {
        // The button was created on the page and is moved here into the caption's own parent.
        // SetBounds counts from the parent, so the parent is changed first; otherwise the
        // caption's Top would be applied to another origin.
        btnConfigurarUF->SetParent(rotulo->Parent());
        btnConfigurarUF->SetBounds(abas_->Pesquisa(QStringLiteral("X5"))->Edit->Left(), rotulo->Top() - 1, 160, 24);
    } else {
        // Without the caption or the X5 search there is nothing to align with, and the button
        // takes a fixed place on the ICMS page.
        btnConfigurarUF->SetBounds(560, 8, 160, 24);
    }
    // FormCreate makes this dialog and the certificate one if they are still null, so calling it
    // here guarantees an object to show even when the form's creation event has not run.
    btnConfigurarUF->OnClick = [this](TObject *) {
        if (!F_ParametrosVendaDetalheFornecedorUF)
            FormCreate(this);
        F_ParametrosVendaDetalheFornecedorUF->ShowModal();
    };

    expedicao_ = std::make_unique<TAbaExpedicao>(this, Aba(QStringLiteral("Expedição")), dsMainTable,
                                                 [this] { abas_->AjustaRolagem(); });
    // The shipping page only reports these two requests. The editor answers them, since it holds
    // the row's company, the save and the services that the dialogs need.
    expedicao_->OnIncluirExcecoes = [this] { IncluiExcecoesExpedicao(); };
    expedicao_->OnIncluirEstacoes = [this](bool caixaria) { IncluiEstacoesExpedicao(caixaria); };

    OnCloseQuery = Handler(&TF_ParametrosVendaDetalhe::FormCloseQuery);
    OnActivate = Handler(&TF_ParametrosVendaDetalhe::FormActivate);
    abas_->TornaPaginasRolaveis();
}

// Defined here and not in the header because destroying a unique_ptr member needs the complete
// type, and types such as TAbaDataEntrega are known here through the includes above.
TF_ParametrosVendaDetalhe::~TF_ParametrosVendaDetalhe() = default;

// True in insert as well as in edit state, and false without a table. After a true result a caller
// may read fields of MainTable with no further null test.
bool TF_ParametrosVendaDetalhe::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// Reads a column for the rules as a whole number. No table, no such column and a null all give 0,
// so a flag that was not set counts as off, and a caller that must tell null from 0 has to ask the
// field itself. Fractions are rounded to the nearest number: 1.6 gives 2.
int TF_ParametrosVendaDetalhe::ValorInteiro(const QString &coluna) const
{
    if (!MainTable)
        return 0;
    TField *f = MainTable->FindField(coluna);
    return f && !f->IsNull() ? int(std::lround(f->AsFloat())) : 0;
}

// Brings the inner pages under a path back to the first one, so the editor does not open where the
// last use ended. A path without inner pages, or with none in them, is ignored.
void TF_ParametrosVendaDetalhe::ShowPrimeiraPagina(const QString &caminho)
{
    if (TPageControl *pc = abas_->PaginasDe(caminho); pc && pc->PageCount() > 0)
        pc->SetActivePageIndex(0);
}

// Creates the two child dialogs if they are still null, so it can be called again to obtain them,
// as CriaCertificado and the per-state button do. The supplier dialog asks for the company through
// a lambda and gets a null value when there is no table.
void TF_ParametrosVendaDetalhe::FormCreate(TObject *Sender)
{
    TCF_DetailGridXE::FormCreate(Sender);
    // Owned by the editor, so they go with it.
    if (!F_ParametrosVendaDetalheCertificadoInspecao)
        F_ParametrosVendaDetalheCertificadoInspecao = new TF_ParametrosVendaDetalheCertificadoInspecao(this, dsCertificado_Inspecao);
    if (!F_ParametrosVendaDetalheFornecedorUF)
        F_ParametrosVendaDetalheFornecedorUF = new TF_ParametrosVendaDetalheFornecedorUF(
            this, abas_->Servicos(), [this]() -> QVariant { return MainTable ? MainTable->FieldByName(kCodigoEmpresa)->Value() : QVariant(); });
}

// Gives the certificate dialog to the add, modify and delete actions below, running FormCreate
// first when it is not there yet. The result belongs to the editor and must not be deleted by the
// caller.
static TF_ParametrosVendaDetalheCertificadoInspecao *CriaCertificado(TF_ParametrosVendaDetalhe *e)
{
    if (!e->F_ParametrosVendaDetalheCertificadoInspecao)
        e->FormCreate(e);
    return e->F_ParametrosVendaDetalheCertificadoInspecao;
}

void TF_ParametrosVendaDetalhe::AdicionaObservacaoCertificado()
{
    // The observation belongs to the company's row, which must exist first.
    if (MainTable && MainTable->State() == dsInsert) {
        // AfterInsert copies the company from MainTable into the new observation, so the row is
        // stored and reopened before NovoRegistro starts the insert.
        Grava();
        Altera();
    }
    CriaCertificado(this)->NovoRegistro(Q_Certificado_Inspecao);
}

// With nothing listed there is no row to modify, so the action turns into adding one. Enter or a
// double click on the empty grid therefore starts the first observation.
void TF_ParametrosVendaDetalhe::ModificaObservacaoCertificado()
{
    // This path does not save the parameter row beforehand, unlike AdicionaObservacaoCertificado.
    TF_ParametrosVendaDetalheCertificadoInspecao *d = CriaCertificado(this);
    if (!Q_Certificado_Inspecao->Active() || Q_Certificado_Inspecao->IsEmpty())
        d->NovoRegistro(Q_Certificado_Inspecao);
    else
        d->AlteraRegistro(Q_Certificado_Inspecao);
}

void TF_ParametrosVendaDetalhe::btnNovaModalidadeFreteClick()
{
    auto *d = new TF_ParametrosVendaDetalheModalidadeFrete(this, dsModalidadeFrete);
    // The list is read again afterwards (computed texts and order), also after a failure.
    auto fim = qScopeGuard([this, d] {
        // The dialog goes first, because it is bound to the query that is closed next. Being in a
        // scope guard, the three steps also run when NovoRegistro ends with an exception.
        delete d;
        Q_ModalidadeFrete->Close();
        Q_ModalidadeFrete->Open();
    });
    d->NovoRegistro(Q_ModalidadeFrete);
}

// Returns quietly when the list is closed or empty. Otherwise a temporary dialog bound to the same
// source carries out the deletion, and the unique_ptr destroys it on return.
void TF_ParametrosVendaDetalhe::btnExcluirModalidadeFreteClick()
{
    if (!Q_ModalidadeFrete->Active() || Q_ModalidadeFrete->IsEmpty())
        return;
    std::unique_ptr<TF_ParametrosVendaDetalheModalidadeFrete> d(new TF_ParametrosVendaDetalheModalidadeFrete(this, dsModalidadeFrete));
    d->ExcluiRegistro(Q_ModalidadeFrete, true, mrYes);
}

// Uses the long-lived certificate dialog for the deletion, not a temporary one as for the freight
// modalities. A closed or empty list is left alone.
void TF_ParametrosVendaDetalhe::ExcluiObservacaoCertificado()
{
    if (!Q_Certificado_Inspecao->Active() || Q_Certificado_Inspecao->IsEmpty())
        return;
    CriaCertificado(this)->ExcluiRegistro(Q_Certificado_Inspecao, true, mrYes);
}

// ---- preparing for the row ---------------------------------------------------------------------

void TF_ParametrosVendaDetalhe::FormShow(TObject *Sender)
{
    // Off while the row is being prepared, because the rules and assignments below run the same
    // handlers that the user's input does. The last step turns it on again; page code sees the
    // change through the accessors it was given in the constructor.
    vValidaObjetoCustoDaContaContabil = false;
    // Reconnects the bound controls only when the editor was given another table; setting the same
    // dataset again would make them reload for nothing.
    if (MainTable && dsMainTable->DataSet() != MainTable)
        dsMainTable->SetDataSet(MainTable);
    if (!MainTable)
        return;
    if (TDataSet *obs = F_ParametrosVenda ? F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao : nullptr) {
        // Read again at each showing, so the memo starts from what the table holds and not from
        // the state of an earlier use.
        obs->Close();
        obs->Open();
    }

    // Stock: the negative-balance box follows "Utiliza Estoque Reservado" (enabling only).
    if (auto *cb = Controle<TCheckBox>(QStringLiteral("cbSaldoEstoquePedido")))
        cb->SetEnabled(Controle<TCheckBox>(QStringLiteral("cbUtilizaEstoqueReservado"))->Checked());

    TTabSheet *gerais = Aba(QStringLiteral("Parâmetros Gerais"));
    // The company can be picked only for a new row, whose combo starts on the session's company.
    // An existing row keeps its company: the combo is disabled, and so the first field has to be
    // another control, as a disabled one cannot take the focus.
    if (MainTable->State() == dsInsert) {
        FirstTabField = DBLookupComboBox1;
        PageControl1->SetActivePage(gerais);
        DBLookupComboBox1->SetEnabled(true);
        if (!Q_Empresa->Active())
            Q_Empresa->Open();
        DBLookupComboBox1->SetKeyValue(EmpresaAtual());
    } else {
        PageControl1->SetActivePage(gerais);
        FirstTabField = Controle<TWinControl>(QStringLiteral("edPercentualLimiteTroca"));
        DBLookupComboBox1->SetEnabled(false);
    }
    ShowPrimeiraPagina(QStringLiteral("Estoque"));
    ShowPrimeiraPagina(QStringLiteral("Frete"));
    abas_->AplicaRegra(QStringLiteral("F1"));
    // The state is taken from the row's column and passed in, so it does not depend on whether the
    // box has already received its value.
    abas_->AplicaRegra(QStringLiteral("F2"), ValorInteiro(QStringLiteral("TAXA_ENTREGA_SETOR")) == 1);
    abas::FechamentoFreteFaturamento(*abas_, true);
    TCF_DetailGridXE::FormShow(Sender);

    auto empresaNumero = [this]() -> QVariant {
        const QVariant v = MainTable->FieldByName(kCodigoEmpresa)->Value();
        return v.isNull() ? QVariant() : QVariant(v.toDouble());
    };
    Q_Empresa->Close();
    Q_Empresa->Open();
    // The combo shows the session's company for a new row, the row's own otherwise; the list
    // stands on that company too, as the save takes the company's name from it.
    const QVariant empresaDoCombo = MainTable->State() == dsInsert ? EmpresaAtual()
                                                                  : MainTable->FieldByName(kCodigoEmpresa)->Value();
    DBLookupComboBox1->SetKeyValue(empresaDoCombo);
    // Setting the combo's key does not by itself answer which row the query stands on, so the list
    // is moved as well. A null company gives nothing to look for and is skipped.
    if (!empresaDoCombo.isNull())
        Q_Empresa->Locate(kCodigoEmpresa, empresaDoCombo);

    // A parameter takes effect when the query is opened, hence the order: close, bind the company,
    // open. Without closing, the list would go on showing the company of the previous row.
    Q_Certificado_Inspecao->Close();
    Q_Certificado_Inspecao->ParamByName(kCodigoEmpresa)->SetValue(empresaNumero());
    Q_Certificado_Inspecao->Open();
    Q_ModalidadeFrete->Close();
    Q_ModalidadeFrete->Open();
    abas_->AplicaRegra(QStringLiteral("V1"));
    HabilitaCamposCancelamento();
    abas_->AplicaRegra(QStringLiteral("RP1"), ValorInteiro(QStringLiteral("PALLETIZA_AUTOMATICO_RECEPCAO")) == 1);
    abas_->AplicaRegra(QStringLiteral("RP2"), ValorInteiro(QStringLiteral("UTILIZA_ALMOX_PADRAO_RECEPCAO")) == 1);
    abas_->AplicaRegra(QStringLiteral("RP3"));
    if (F_ParametrosVenda && F_ParametrosVenda->DS_ObservacaoBloqueioDevolucao)
        Memo_ObservacaoBloqueioEtiquetas->SetDataSource(F_ParametrosVenda->DS_ObservacaoBloqueioDevolucao);
    // Comes after the memo has received its source, and sets rule RP4 and the memo's read-only
    // state from the row. The box's click handler makes the same call later on.
    HabilitaBloqueioEtiquetas(ValorInteiro(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO")) == 1);
    if (auto *g = abas_->Grade(QStringLiteral("RG1")))
        abas_->AbreGrade(*g);
    abas_->AbreListas();
    ShowPrimeiraPagina(QStringLiteral("Crédito e Cobrança"));
    if (auto *g = abas_->Grade(QStringLiteral("CG1")))
        abas_->AbreGrade(*g);
    abas_->AplicaRegra(QStringLiteral("CC1"), ValorInteiro(QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR")) == 1);
    // Same rule as the click handler of the two network boxes, taken here from the stored column.
    Controle<TControl>(QStringLiteral("cbValidarTitulosVencidos"))->SetVisible(ValorInteiro(QStringLiteral("DESBLOQUEIO_REDE")) == 1);
    abas_->AplicaRegra(QStringLiteral("CJ1"));
    abas_->AplicaRegra(QStringLiteral("CP1"));
    HabilitaSafeTrace(ValorInteiro(QStringLiteral("INTEGRA_SAFE_TRACE")) == 1);
    HabilitaMultiCTe(Controle<TCheckBox>(QStringLiteral("cbAtivarIntegracaoMultiCte"))->Checked());

    // Read at each showing, so a changed configuration counts from the next opening. Two tests are
    // made on it: the captions below change for a value other than 0, while the account checks ask
    // for exactly 1.
    planoContasUnificado_ = int(VariantParaNumero(ValorConfiguracao(QStringLiteral("plano_contas_unificado"))));
    {
        const bool unificado = planoContasUnificado_ != 0;
        if (auto *l = Controle<TLabel>(QStringLiteral("lbEmpenhoIcms")))
            l->SetCaption(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
        // The freight commitments are ledger accounts under the unified chart of accounts.
        const struct {
            // Pairs each search id with its caption for either chart of accounts. A further
            // freight commitment needs only another row here; an id without a search field or
            // label is skipped.
            const char *id, *empenho, *conta;
        } frete[] = {{"FR1", "Empenho", "Conta Contábil"},
                     {"FR10", "Empenho Dentro do Estado", "Conta Contábil Dentro do Estado"},
                     {"FR11", "Empenho Fora do Estado", "Conta Contábil Fora do Estado"}};
        for (const auto &f : frete)
            if (TCampoPesquisa *c = abas_->Pesquisa(QString::fromLatin1(f.id)); c && c->Rotulo)
                c->Rotulo->SetCaption(QString::fromUtf8(unificado ? f.conta : f.empenho));
        // The anticipated ICMS-ST group exists only where the configuration uses it.
        const bool st = VariantParaNumero(ValorConfiguracao(QStringLiteral("utiliza_icms_st_antecipado"))) == 1;
        // Looks the controls up one by one by name and skips those not found. A control added to
        // the anticipated ICMS-ST group has to be listed here too, or it stays on screen when the
        // configuration does not use the group.
        for (const char *nome : {"gbIcmsStAntecipado", "gbTituloPagarSt", "lbEmpresaLocal", "DBEdit88", "b_empresaLocal", "txEmpresaLocal",
                                 "lbContaIcmsSt", "DBEdit85", "b_empenho_ant", "txContaIcmsSt", "lbObjetoCustoIcmsSt", "DBEdit86",
                                 "b_objeto_custo", "txObjetoCustoIcmsSt", "lbEspecieIcmsSt", "DBEdit87", "b_especie_ant", "txEspecieIcmsSt",
                                 "lbFornecedorUfIcmsSt",
                                 "DBCheckBox68", "gbTituloReceberSt", "DBcheckIncluiICMSAntecipado", "cbGerarTituloReceberSeparado",
                                 "lbedDiaVencimentoTitulo", "edDiaVencimentoTitulo"})
            if (auto *c = Controle<TControl>(QString::fromLatin1(nome)))
                c->SetVisible(st);
        btnConfigurarUF->SetVisible(st);   // the per-state suppliers are those of the ST title
        if (st) {
            const bool separado = Controle<TCheckBox>(QStringLiteral("cbGerarTituloReceberSeparado"))->Checked();
            // The loop above has just shown the whole group, the due-day label and edit included.
            // They are hidden again here unless a separate title is asked for.
            abas_->Aplica(TTipoRegra::Visivel, {QStringLiteral("lbedDiaVencimentoTitulo"), QStringLiteral("edDiaVencimentoTitulo")}, separado);
            auto *inclui = Controle<TCheckBox>(QStringLiteral("DBcheckIncluiICMSAntecipado"));
            // A separate receivable title makes sense only when the anticipated ICMS is included,
            // so the box needs the other one to be both enabled and checked.
            // IncluiIcmsAntecipadoClick applies the same test on a click.
            Controle<TControl>(QStringLiteral("cbGerarTituloReceberSeparado"))->SetEnabled(inclui->Enabled() && inclui->Checked());
        }
    }
    // Done only for a row in edit: both calls put a browsed row into edit and may write to its
    // cost-object columns, which merely looking at a row must not cause.
    if (MainTable->State() == dsEdit && planoContasUnificado_ == 1) {
        verifica_conta_contabil(MainTable->FieldByName(QStringLiteral("EMPENHO_ICMS"))->Value());
        verifica_conta_contabil_st_antecipado(MainTable->FieldByName(QStringLiteral("CONTA"))->Value());
    }

    for (const char *id : {"G1", "G2"})
        if (auto *g = abas_->Grade(QString::fromLatin1(id)))
            abas_->AbreGrade(*g);
    ShowPrimeiraPagina(QStringLiteral("Pedido"));

    ShowPrimeiraPagina(QStringLiteral("Parâmetros Gerais"));
    // The two permission groups share the bottom pages' height.
    if (TPageControl *pc = abas_->PaginasDe(QStringLiteral("Parâmetros Gerais"))) {
        // Each group takes half of the pages' height, rounded: with 300, the removal group covers
        // 0 to 150 and the cancellation group starts at 150. The height is measured at each
        // showing because the form can be resized.
        const int metade = int(std::lround(pc->Height() / 2.0));
        for (const char *g : {"gbRemocaoPedido", "gbCancelamentoRomaneio"})
            if (auto *gb = Controle<TGroupBox>(QString::fromLatin1(g)))
                gb->SetHeight(metade);
        if (auto *gb = Controle<TGroupBox>(QStringLiteral("gbCancelamentoRomaneio")))
            gb->SetBounds(gb->Left(), metade, gb->Width(), metade);
        if (auto *gb = Controle<TGroupBox>(QStringLiteral("gbRemocaoPedido")))
            gb->SetBounds(gb->Left(), 0, gb->Width(), metade);
    }

    HabilitaHorarioDigitacao();
    excecoesHorario_->Abre();
    HabilitaFechamentoPedido();

    // The chamber flag depends on the workstation, so the terminal's name is bound along with the
    // company. It is read before faturamentoPaginas_ is shown further down, since that object gets
    // the flag through an accessor.
    nomeTerminal = NomeEstacaoTrabalho();
    Q_PermiteCamara->Close();
    Q_PermiteCamara->ParamByName(QStringLiteral("ESTACAO"))->SetValue(nomeTerminal);
    const QVariant empresa = MainTable->FieldByName(kCodigoEmpresa)->Value();
    Q_PermiteCamara->ParamByName(kCodigoEmpresa)->SetValue(empresa.isNull() ? QVariant() : QVariant(empresa.toDouble()));
    Q_PermiteCamara->Open();
    permite_enderecar_camara = Q_PermiteCamara->IsEmpty() ? 0 : Q_PermiteCamara->Fields(0)->AsInteger();

    if (auto *g = abas_->Grade(QStringLiteral("PG1")))
        abas_->AbreGrade(*g);
    HabilitaFormaExpedicao();
    // PG1 and PG2 are opened after the rules above; for PG1, the hooked AfterOpen sets the buttons
    // from its rows, and the explicit call before this line covers the case where that grid is
    // absent.
    if (auto *g = abas_->Grade(QStringLiteral("PG2")))
        abas_->AbreGrade(*g);
    // Both bind the record's company on opening.
    Q_AnaliseCredito->Close();
    Q_AnaliseCredito->Open();
    Q_ExcecaoPorAgenteVendas->Close();
    Q_ExcecaoPorAgenteVendas->Open();
    abas_->AplicaRegra(QStringLiteral("C1"));
    // Opening the list does not click the box, so the group and its two buttons are set here from
    // the box's present state, in the same way as its click handler does.
    for (TControl *c : {static_cast<TControl *>(gbExcecaoAgente), static_cast<TControl *>(btAddExcecaoAgente),
                        static_cast<TControl *>(btDelExcecaoAgente)})
        c->SetEnabled(Controle<TCheckBox>(QStringLiteral("cbCancelarAutPedidos"))->Checked());

    if (MainTable->State() == dsInsert) {
        // FindField returns null for a column that the row's query does not have, and the default
        // is then skipped instead of raising an error. The defaults are given to an inserted row
        // only, so stored values are not overwritten.
        auto define = [this](const char *coluna, const QVariant &valor) {
            if (TField *f = MainTable->FindField(QString::fromLatin1(coluna)))
                f->SetValue(valor);
        };
        define("PREFIXO_DOCUMENTO_FUNDEINFRA", QStringLiteral("FUNDEINFRA / "));
        define("DIAS_VENCIMENTO_FUNDEINFRA", 20);
        define("VENCIMENTO_PROX_MES_FUNDEINFRA", 1);
        define("RECOLHIMENTO_FUNDEINFRA", QStringLiteral("A"));
    }
    dataEntrega_->HabilitaValidacaoDataEntrega();
    dataEntrega_->HabilitaFormaExcecao();
    faturamento_->Mostra(MainTable->State() != dsInsert);
    faturamentoPaginas_->Mostra();
    notaFiscal_->Mostra();
    ArranjaIntegracao();
    // The invoicing lists follow the active tab. PageControl1Change passes the same test whenever
    // the tab changes, so lists not needed yet at this point are handled then.
    faturamento_->AbreListas(PageControl1->ActivePage() == Aba(QStringLiteral("Faturamento")));
    expedicao_->Abre();
    HabilitaDesabilitaSubNiveisExpedicao();
    abas_->AjustaRolagem();
    // Has to come after the rules above, as they enable controls again and would undo the lock. A
    // rule added to this method belongs before this line.
    if (NO_Update)
        BloqueiaEdicao();
    // Loading is over; from here on, changes come from the user and are to be validated.
    vValidaObjetoCustoDaContaContabil = true;
}

// ---- tab rules ---------------------------------------------------------------------------------

void TF_ParametrosVendaDetalhe::HabilitaHorarioDigitacao()
{
    // Also reachable through a path where the object does not exist, hence the test; the O2 rule
    // is applied in both cases.
    if (excecoesHorario_)
        excecoesHorario_->Habilita(Controle<TCheckBox>(QStringLiteral("cbAtivaHorarioPedidos"))->Checked());
    abas_->AplicaRegra(QStringLiteral("O2"));
}

void TF_ParametrosVendaDetalhe::HabilitaFechamentoPedido()
{
    abas_->AplicaRegra(QStringLiteral("O3"));
}

// Keeps the separate-title box in step with the inclusion box. When the user unticks the
// inclusion, it also sets GERAR_TITULO_RECEBER_SEPARADO to 0, and that box's own click then clears
// the due day, so one untick removes the whole chain.
void TF_ParametrosVendaDetalhe::IncluiIcmsAntecipadoClick()
{
    auto *inclui = Controle<TCheckBox>(QStringLiteral("DBcheckIncluiICMSAntecipado"));
    Controle<TControl>(QStringLiteral("cbGerarTituloReceberSeparado"))->SetEnabled(inclui->Enabled() && inclui->Checked());
    // Nothing is written while the form is not visible, since the box is then being set by the
    // loading of a row. Ticking needs no change to the row either, as the user still decides about
    // the separate title.
    if (!Visible() || inclui->Checked() || !MainTable || !MainTable->Active())
        return;
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    // Unchecking the separate title runs its own click.
    MainTable->FieldByName(QStringLiteral("GERAR_TITULO_RECEBER_SEPARADO"))->SetValue(0);
}

// Puts the default routine in the row if the edit is empty. The edit's text is tested and not the
// column, so a routine typed but not yet stored is kept too.
void TF_ParametrosVendaDetalhe::PreencheRotina()
{
    auto *rotina = Controle<TCustomEdit>(QStringLiteral("edtRotinaInadimplencia"));
    if (!MainTable || !rotina || !rotina->Text().isEmpty())
        return;
    TConstrutorAbas::Grava(MainTable, QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA"), abas::RotinaBloqueioPadrao());
}

// Switches the page's rule, the two client buttons and the client list together. The list is
// closed in both cases: switched off, the grid stays empty; switched on, it is opened again with
// the present clients.
void TF_ParametrosVendaDetalhe::HabilitaSafeTrace(bool ligado)
{
    abas_->AplicaRegra(QStringLiteral("IS1"), ligado);
    btIncluiClienteSafeTrace->SetEnabled(ligado);
    btExcluiClienteSafeTrace->SetEnabled(ligado);
    Q_ClientesSafeTrace->Close();
    if (ligado)
        Q_ClientesSafeTrace->Open();
}

void TF_ParametrosVendaDetalhe::HabilitaMultiCTe(bool ligado)
{
    // EAbort is the silent cancel and is passed on, so its handler must stand before the general
    // one. Another failure is swallowed and answered by enabling the two fields, so the user can
    // still fill them in.
    try {
        abas_->AplicaRegra(QStringLiteral("IM1"), ligado);
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        // A rule that cannot be applied leaves the fields usable.
        abas_->Aplica(TTipoRegra::Habilita, {QStringLiteral("edApiMultiCte"), QStringLiteral("edCodigoFilialMultiCte")}, true);
    }
}

// The single switch for the credit-analysis block, shared by the box's click and by entering the
// page. A control added to the block has to be set here, so that both ways treat it alike.
void TF_ParametrosVendaDetalhe::HabilitaAnaliseCredito(bool ligado)
{
    for (TControl *c : {static_cast<TControl *>(btAdicionaAnaliseCredito), static_cast<TControl *>(btExcluiAnaliseCredito),
                        static_cast<TControl *>(grdAnaliseCredito), static_cast<TControl *>(btCopiarRegras)})
        c->SetEnabled(ligado);
    alcadas_->Habilita(ligado);
    abas_->Aplica(TTipoRegra::Habilita,
                  {QStringLiteral("rgAlcadaAprovarAvFinanceira"), QStringLiteral("rgAprovarDesbloqInadimplente"),
                   QStringLiteral("rgAprovarDesbloqueioInativos")},
                  ligado);
}

// Value 1 means approval by levels: the levels are shown and the per-user approval column is
// hidden, so one of the two ways of approving is on screen at a time. The request column stays
// visible in both.
void TF_ParametrosVendaDetalhe::ExibeAlcadasAprovacao(int valor)
{
    alcadas_->Exibe(valor == 1);
    if (TColumn *c = grdAnaliseCredito->ColumnByFieldName(QStringLiteral("APROVAR_CREDITO")))
        c->SetVisible(valor != 1);
}

void TF_ParametrosVendaDetalhe::AdicionaAnaliseCredito()
{
    // The company code is read as a double. QString::number with 'f' and 0 writes 1234567 in full,
    // whereas its default format keeps six digits and would put 1.23457e+06 into the SQL.
    const QString empresa = QString::number(MainTable->FieldByName(kCodigoEmpresa)->AsFloat(), 'f', 0);
    const QVariant usuario = abas_->Servicos().Pesquisa(
        QStringLiteral("SELECT F.USERNAME Usuário\n"
                       "  FROM MIRVO_RH.FUNCIONARIO F\n"
                       " WHERE F.USERNAME IS NOT NULL\n"
                       "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PERMISSAO_ANALISE_CREDITO P\n"
                       "                    WHERE P.USUARIO = F.USERNAME AND P.CODIGO_EMPRESA = %1)").arg(empresa),
        1, 1, 1);
    if (usuario.isNull())
        return;
    // The search already leaves out users stored for this company. This second test is made
    // against the rows in the grid, and Abort ends the action before a duplicate is inserted.
    if (Q_AnaliseCredito->Lookup(QStringLiteral("USUARIO"), usuario, QStringLiteral("USUARIO")).isValid()) {
        MessageDlg(QStringLiteral("Usuário Já Selecionado, Selecione Outro!"), mtWarning, mbOK);
        Abort();
    }
    // Gives only the user. The rest follows from the table definition in the constructor: both
    // permissions start at 0, so a new user may neither request nor approve until a box is ticked.
    TConstrutorAbas::InsereLinha(Q_AnaliseCredito, {{QStringLiteral("USUARIO"), usuario}});
}

void TF_ParametrosVendaDetalhe::ExcluiAnaliseCredito()
{
    if (!Q_AnaliseCredito->Active() || Q_AnaliseCredito->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        // Like the record's own save, the delete ends the session's transaction.
        TTransactionScope transacao(ConexaoModulo(), TTransactionScope::Session);
        // Delete only marks the row in the query's cache; ApplyUpdates sends the deletion to the
        // database and Commit makes it last. The cache is cleared by CommitUpdates after that, so
        // the deletion is not sent a second time.
        Q_AnaliseCredito->Delete();
        Q_AnaliseCredito->ApplyUpdates();
        transacao.Commit();
    } catch (...) {
        // Drops the cached deletion, which brings the row back into the grid, as it is still in
        // the table. Then the failure is handed on.
        Q_AnaliseCredito->CancelUpdates();
        RelancaFalhaGravacao();
    }
    Q_AnaliseCredito->CommitUpdates();
}

// Copies the credit-analysis rules to the related branches through a database procedure. The
// procedure works on stored data, so pending input is written before the question is asked;
// answering no cancels the copy but leaves that input saved.
void TF_ParametrosVendaDetalhe::CopiaRegrasAnaliseCredito()
{
    // A user row being inserted counts as something to copy, though the list may still look empty.
    // The copy is refused only when there are neither users nor levels.
    const bool semUsuarios = (!Q_AnaliseCredito->Active() || Q_AnaliseCredito->IsEmpty())
                             && Q_AnaliseCredito->State() != dsInsert;
    if (semUsuarios && alcadas_->SemAlcadas()) {
        MessageDlg(QStringLiteral("Não existe parametrização para ser copiada."), mtWarning, mbOK);
        return;
    }
    if (Editando()) {
        Grava();
        Altera();
    }
    if (Q_AnaliseCredito->State() == dsEdit || Q_AnaliseCredito->State() == dsInsert) {
        // Posting writes the row, as the definition sets GravaAoPostar; Edit then returns the grid
        // to the state in which the user left it.
        Q_AnaliseCredito->Post();
        Q_AnaliseCredito->Edit();
    }
    alcadas_->PostaEMantemEdicao();
    if (MessageDlg(QStringLiteral("Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?"),
                   mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        // One unit of work, committed with the session's transaction.
        TTransactionScope transacao(ConexaoModulo(), TTransactionScope::Session);
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL({QStringLiteral("BEGIN"),
                  QStringLiteral("  PERFORM MIRVO_VEN.PKG_ALCADA_LIMITE_CREDITO__COPIAR_REGRAS_ANALISE_CREDITO("),
                  QStringLiteral("    :P_CODIGO_EMPRESA, :P_ALCADA_APROVAR_AVFINANCEIRA::integer,"),
                  QStringLiteral("    :P_APROVAR_DESBLOQUEIO_INATIVOS::integer, :P_APROVAR_DESBLOQ_INADIMPLENTE::integer);"),
                  QStringLiteral("END;")});
        // The company and the three approval settings come from the row, which was saved above if
        // it was being edited, so the branches receive what has just been stored. A null setting
        // is sent as 0 by ValorInteiro.
        q.ParamByName(QStringLiteral("P_CODIGO_EMPRESA"))->SetValue(MainTable->FieldByName(kCodigoEmpresa)->AsFloat());
        q.ParamByName(QStringLiteral("P_ALCADA_APROVAR_AVFINANCEIRA"))->SetValue(ValorInteiro(QStringLiteral("ALCADA_APROVAR_AVFINANCEIRA")));
        q.ParamByName(QStringLiteral("P_APROVAR_DESBLOQUEIO_INATIVOS"))->SetValue(ValorInteiro(QStringLiteral("APROVAR_DESBLOQUEIO_INATIVOS")));
        q.ParamByName(QStringLiteral("P_APROVAR_DESBLOQ_INADIMPLENTE"))->SetValue(ValorInteiro(QStringLiteral("APROVAR_DESBLOQ_INADIMPLENTE")));
        q.ExecSQL();
        transacao.Commit();
    } catch (const Exception &e) {
        // The error is shown here and not passed on to the caller; returning at this point keeps
        // the success message from following it.
        MessageDlg(QStringLiteral("Erro ao realizar a copia.\r\n") + TextoExcecao(e), mtError, mbOK);
        return;
    }
    MessageDlg(QStringLiteral("Copia realizada com sucesso"), mtInformation, mbOK);
}

void TF_ParametrosVendaDetalhe::AdicionaExcecaoAgente()
{
    const QString empresa = QString::number(MainTable->FieldByName(kCodigoEmpresa)->AsFloat(), 'f', 0);
    // Offers only agents that have no exception for this company yet, so the same agent is not
    // listed twice. The inner join leaves out an agent without a row in V_ENTIDADE.
    const QVariant agente = abas_->Servicos().Pesquisa(
        QStringLiteral("SELECT R.CODIGO_REPRESENTANTE Código, R.NOME_FANTASIA Nome\n"
                       "  FROM MIRVO_FIN.REPRESENTANTE R\n"
                       "  JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                       " WHERE NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN X\n"
                       "                    WHERE X.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                       "                      AND X.CODIGO_EMPRESA = %1)\n"
                       " ORDER BY R.CODIGO_REPRESENTANTE").arg(empresa),
        1, 2, 1);
    if (agente.isNull())
        return;
    // The name is a joined column, and inserting a row does not run the query again. It is looked
    // up and put in the new row so the grid shows it at once; only the code and the days go to the
    // table.
    TConstrutorAbas::InsereLinha(Q_ExcecaoPorAgenteVendas,
                                 {{QStringLiteral("CODIGO_REPRESENTANTE"), agente},
                                  {QStringLiteral("NOME_FANTASIA"),
                                   BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("NOME_FANTASIA"),
                                                   QStringLiteral("CODIGO_REPRESENTANTE"), agente)}});
}

void TF_ParametrosVendaDetalhe::ExcluiExcecaoAgente()
{
    if (!Q_ExcecaoPorAgenteVendas->Active() || Q_ExcecaoPorAgenteVendas->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Removes the selected exception. Unlike the credit permissions, the deletion is left to the
    // builder's helper, which is given nothing but the query.
    TConstrutorAbas::ExcluiLinha(Q_ExcecaoPorAgenteVendas);
}

// Sets or clears the integration flag of one client: 1 puts it on the list, 0 takes it off. A null
// client is bound as null, and since a comparison with null is not true in SQL, the update then
// touches no row. The lists are not refreshed here; the two callers do that.
void TF_ParametrosVendaDetalhe::AtivaClienteSafeTrace(int valor, const QVariant &cliente)
{
    // One unit of work, committed with the session's transaction.
    TTransactionScope transacao(ConexaoModulo(), TTransactionScope::Session);
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("BEGIN"),
              QStringLiteral("  UPDATE MIRVO_FIN.CLIENTE SET ATIVO_SAFE_TRACE = :VALOR WHERE CODIGO_CLIENTE = :CLIENTE;"),
              QStringLiteral("END;")});
    q.ParamByName(QStringLiteral("VALOR"))->SetValue(valor);
    q.ParamByName(QStringLiteral("CLIENTE"))->SetValue(cliente.isNull() ? QVariant() : QVariant(VariantParaNumero(cliente)));
    q.ExecSQL();
    transacao.Commit();
}

void TF_ParametrosVendaDetalhe::IncluiClienteSafeTrace()
{
    // Tests the button as well, so the action does nothing while the integration is switched off,
    // however the method was reached.
    if (!btIncluiClienteSafeTrace->Enabled())
        return;
    // COALESCE makes a flag that was not set equal to 0, so clients that never took part are
    // offered along with those taken off before.
    const QVariant cliente = abas_->Servicos().Pesquisa(
        QStringLiteral("SELECT CODIGO_CLIENTE Código, CGC CNPJ, RAZAO_SOCIAL Razão_Social\n"
                       "  FROM MIRVO_FIN.CLIENTE\n"
                       " WHERE COALESCE(ATIVO_SAFE_TRACE, 0) = 0\n"
                       " ORDER BY RAZAO_SOCIAL"),
        1, 3, 2);
    if (cliente.isNull())
        return;
    AtivaClienteSafeTrace(1, cliente);
    // Opening the query again brings the client in at its place in the order by name.
    Q_ClientesSafeTrace->Close();
    Q_ClientesSafeTrace->Open();
}

void TF_ParametrosVendaDetalhe::ExcluiClienteSafeTrace()
{
    if (!Q_ClientesSafeTrace->Active() || Q_ClientesSafeTrace->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o Cliente selecionado?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The client itself is not deleted: its flag goes to 0, and it drops out of the list because
    // the query asks for 1. It can be added again later.
    AtivaClienteSafeTrace(0, Q_ClientesSafeTrace->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    Q_ClientesSafeTrace->Close();
    Q_ClientesSafeTrace->Open();
}

// Makes the memo read-only instead of disabling it, so a long observation can still be scrolled
// and copied. The button-face colour tells the user that it takes no input.
void TF_ParametrosVendaDetalhe::HabilitaBloqueioEtiquetas(bool ligado)
{
    abas_->AplicaRegra(QStringLiteral("RP4"), ligado);
    Memo_ObservacaoBloqueioEtiquetas->SetReadOnly(!ligado);
    Memo_ObservacaoBloqueioEtiquetas->SetColor(ligado ? clWindow : clBtnFace);
}

void TF_ParametrosVendaDetalhe::HabilitaCamposCancelamento()
{
    abas_->TravaPreenchido(QStringLiteral("edInstrucaoCancelamento"), QStringLiteral("btInstrucaoCancelamento"));
    abas_->TravaPreenchido(QStringLiteral("edOcorrenciaPagarCancelamento"), QStringLiteral("btOcorrenciaPagarCancelamento"));
    abas_->TravaPreenchido(QStringLiteral("edEspecieCreditoComissao"), QStringLiteral("btEspecieCreditoComissao"));
}

// Sets the add and remove buttons and the grid from the blocking box. The remove button of PG1 is
// set last, because it also needs a row to remove and the general rule before it knows nothing of
// the rows. An absent box counts as unchecked.
void TF_ParametrosVendaDetalhe::HabilitaFormaExpedicao()
{
    auto *cb = Controle<TCheckBox>(QStringLiteral("cbBloqueiaFormaExpedicao"));
    const bool ligado = cb && cb->Checked();
    abas_->Aplica(TTipoRegra::Habilita,
                  {QStringLiteral("btAddFormaExpedicao"), QStringLiteral("btDelFormaExpedicao"),
                   QStringLiteral("grdFormaExpedicao")},
                  ligado);
    // Nothing to remove from an empty list.
    if (auto *g = abas_->Grade(QStringLiteral("PG1")))
        g->BotaoExclui->SetEnabled(ligado && g->Query->Active() && !g->Query->IsEmpty());
}

void TF_ParametrosVendaDetalhe::AdicionaUsuarioFormaExpedicao()
{
    TGradeUsuario *g = abas_->Grade(QStringLiteral("PG1"));
    if (!g)
        return;
    // The add has a transaction of its own, so it is kept or undone by itself and does not end the
    // work of the session's transaction.
    TTransactionScope transacao(ConexaoModulo(), TTransactionScope::Own);
    try {
        abas_->GradeAdiciona(*g);
        transacao.Commit();
    } catch (const EAbort &) {
        // A cancel raises EAbort and goes straight up: the reload below is meant for real
        // failures.
        throw;
    } catch (...) {
        // Nothing of the failed add stays: the list shows what the table holds, and the
        // failure reaches the user.
        transacao.Rollback();
        // A row still open for input has to be cancelled before the cached changes are dropped;
        // after that, closing and opening reads the list from the table again.
        if (g->Query->State() == dsInsert || g->Query->State() == dsEdit)
            g->Query->Cancel();
        g->Query->CancelUpdates();
        g->Query->Close();
        g->Query->Open();
        throw;
    }
}

// Looks for price tables that share a number and, if there are some, lists them and aborts. With
// the filter on, only this company's tables are compared; with it off, those of all companies are.
// If number 5 exists in companies 1 and 2, the check for company 1 passes with the filter on, but
// with it off each of the two rows has a QTDE of 2 and both are listed.
void TF_ParametrosVendaDetalhe::ExisteInconsistenciaNumeroTabela(bool descentralizada, double empresa)
{
    if (!Editando())
        return;
    // Goes into the SQL as a switch: with 0 the first half of the OR is true for each row, and the
    // company condition has no effect.
    const int filtrar = descentralizada ? 1 : 0;
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT CODIGO_EMPRESA, TEXTO"),
              QStringLiteral("  FROM (SELECT T.CODIGO_EMPRESA, T.NUMERO_TABELA,"),
              QStringLiteral("               T.NUMERO_TABELA || ' - ' || T.DESCRICAO TEXTO,"),
              QStringLiteral("               COUNT(*) OVER (PARTITION BY T.NUMERO_TABELA) QTDE"),
              QStringLiteral("          FROM MIRVO_VEN.TABELA_PRECO T"),
              QStringLiteral("         WHERE (:FILTRAR = 0 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)) X"),
              QStringLiteral(" WHERE QTDE > 1"),
              QStringLiteral(" ORDER BY NUMERO_TABELA, CODIGO_EMPRESA")});
    q.ParamByName(QStringLiteral("FILTRAR"))->SetValue(filtrar);
    q.ParamByName(kCodigoEmpresa)->SetValue(empresa);
    q.Open();
    if (q.IsEmpty())
        return;
    QString msg = QStringLiteral("As Tabelas à seguir estão com número idênticos:");
    for (q.First(); !q.Eof(); q.Next())
        msg += QStringLiteral("\r\n-> ") + q.FieldByName(QStringLiteral("TEXTO"))->AsString();
    msg += QStringLiteral("\r\n\r\n");
    msg += filtrar == 1
               ? QStringLiteral("Você não pode ter \"Tabelas de Preço\" com mesmo número na mesma Empresa marcando a opção \"Filtrar Tabela de Preço por Empresa\".")
               : QStringLiteral("Você não pode ter \"Tabelas de Preço\" com mesmo número desmarcando a opção \"Filtrar Tabela de Preço por Empresa\".");
    // Abort after the message raises the silent exception, so the code that follows in the click
    // does not run; a clash is thus more than a warning.
    MessageBox(msg, QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
    Abort();
}

// Reads the ledger account of a commitment and applies it to the guide's cost object. It changes
// the row and puts it into edit if it was being browsed, so it is no mere query. A null commitment
// finds no account, which leads to an empty and locked cost object.
void TF_ParametrosVendaDetalhe::verifica_conta_contabil(const QVariant &empenho)
{
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetValue(empenho.isNull() ? QVariant() : QVariant(VariantParaNumero(empenho)));
    Q_ContaContabil->Open();
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    AplicaObjetoCustoDaConta(Q_ContaContabil, "OBJETO_CUSTO_ICMS", "DESCRICAO_OBJETO_ICMS", "edObjetoCustoIcms",
                             "btObjetoCustoIcms");
}

// The account decides the cost object: with cost centre and cost objects it brings its own object
// and the edit stays free; with a cost centre only the edit is locked; without one it is emptied.
void TF_ParametrosVendaDetalhe::AplicaObjetoCustoDaConta(TQuery *conta, const char *campoObjeto,
                                                          const char *campoDescricao, const char *nomeEdit,
                                                          const char *nomeBotao)
{
    auto *edit = Controle<TControl>(QString::fromLatin1(nomeEdit));
    auto *botao = Controle<TControl>(QString::fromLatin1(nomeBotao));
    // Frees or locks the edit and its button together. Either may be absent from the page; the
    // rest of the method still writes the row in that case.
    auto trava = [&](bool livre) {
        if (edit)
            PintaHabilitado(edit, livre, clMenu);
        if (botao)
            botao->SetEnabled(livre);
    };
    // An account that was not found counts as one with no cost centre and no objects, so it ends
    // in the last branch.
    const int centro = conta->IsEmpty() ? 0 : conta->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger();
    const int objetos = conta->IsEmpty() ? 0 : conta->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger();
    TField *objeto = MainTable->FieldByName(QString::fromLatin1(campoObjeto));
    // The description is there for display and may be absent from the row, hence FindField. The
    // object column is required: FieldByName raises an error without it.
    TField *descricao = MainTable->FindField(QString::fromLatin1(campoDescricao));
    // A cost centre with exactly one linked object leaves no choice, so object and description are
    // filled from the account and the edit is locked.
    if (centro == 1 && objetos == 1) {
        objeto->SetValue(conta->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value());
        if (descricao)
            descricao->SetValue(conta->FieldByName(QStringLiteral("DESCRICAO"))->Value());
        trava(false);
        return;
    }
    // A cost centre with no linked object, or with several, leaves the choice to the user. With
    // three objects, for instance, the edit is freed and the value already in the row stays.
    if (centro != 0) {
        trava(true);
        return;
    }
    // Without a cost centre the account takes no cost object, so an old value is removed and the
    // edit is locked to keep a new one out.
    objeto->Clear();
    if (descricao)
        descricao->Clear();
    trava(false);
}

// The counterpart of verifica_conta_contabil for the anticipated ICMS-ST. The account is searched
// by its number within the row's company or its head company, and the row is put into edit before
// its columns are written.
void TF_ParametrosVendaDetalhe::verifica_conta_contabil_st_antecipado(const QVariant &conta)
{
    const double numero = VariantParaNumero(conta);
    Q_ContaContabilAnt->Close();
    Q_ContaContabilAnt->ParamByName(QStringLiteral("CONTA"))->SetAsString(conta.isNull() ? QString() : conta.toString().trimmed());
    const QVariant empresa = MainTable->FieldByName(kCodigoEmpresa)->Value();
    Q_ContaContabilAnt->ParamByName(kCodigoEmpresa)->SetValue(empresa.isNull() ? QVariant() : QVariant(empresa.toDouble()));
    Q_ContaContabilAnt->Open();
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    // The account's internal code is stored beside its number: the code found, or 0 when a number
    // was given that matches no account. Without a positive number the stored code is left as it
    // is.
    if (numero > 0)
        MainTable->FieldByName(QStringLiteral("CONTA_CONTABIL_ICMSST_ANT"))
            ->SetValue(Q_ContaContabilAnt->IsEmpty() ? QVariant(0) : Q_ContaContabilAnt->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
    AplicaObjetoCustoDaConta(Q_ContaContabilAnt, "OBJETO_CUSTO_ICMSST_ANT", "NOME_OBJETO_CST_ANT", "DBEdit86",
                             "b_objeto_custo");
}

// ---- routing and monitoring ----------------------------------------------------------------------

void TF_ParametrosVendaDetalhe::LigaIntegracaoRoteirizacao()
{
    // The path edits take a folder through their picker only.
    struct Pasta {
        const char *edit, *botao, *coluna, *pagina;
    };
    const Pasta pastas[] = {
        {"edCaminhoGravacaoArquivoExp", "btnCaminhoGravacaoArquivoExp", "CAMINHO_GRAVACAO_ARQUIVO_EXP", "Integração|Sistema de Roteirização"},
        {"edCaminhoImpPedRoteirizador", "btnCaminhoImpPedRoteirizador", "CAMINHO_IMP_PED_ROTEIRIZADOR", "Integração|Sistema de Roteirização"},
        {"edCaminhoExportacaoXml", "btnCaminhoExportacaoXml", "CAMINHO_EXPORTACAO_XML", "Integração|Sistema Monitoramento|Ravex 1.0"},
    };
    for (const Pasta &p : pastas) {
        auto *edit = Controle<TDBEdit>(QString::fromLatin1(p.edit));
        if (!edit)
            continue;
        // Read-only, so the column can take a new path only from the folder dialog opened by the
        // button created next.
        edit->SetReadOnly(true);
        auto *b = new TSpeedButton(this, edit->Parent());
        b->SetName(QString::fromLatin1(p.botao));
        b->SetCaption(QStringLiteral("..."));
        b->SetHint(QStringLiteral("Escolher a pasta"));
        b->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 24, edit->Height());
        const QString coluna = QString::fromLatin1(p.coluna);
        // Wrapping the name in a QByteArray makes the comparison look at the text; two char
        // pointers compared with == would be compared by address.
        const bool xml = QByteArray(p.coluna) == "CAMINHO_EXPORTACAO_XML";
        // The column name and the flag are captured by copy, as the loop variable and the array
        // are gone when the button is clicked.
        b->OnClick = [this, b, coluna, xml](TObject *) {
            // The XML picker follows the routing export picker.
            auto *exportacao = Find<TControl>(QStringLiteral("btnCaminhoGravacaoArquivoExp"));
            if (!(xml ? exportacao && exportacao->Enabled() : b->Enabled()) || !Editando())
                return;
            TFolderDialog d(this);
            // The dialog opens in the folder stored in the row, or in the program's own folder
            // when the path is blank. Cancelling it leaves the column unchanged.
            const QString atual = MainTable->FieldByName(coluna)->AsString().trimmed();
            d.InitialDir = atual.isEmpty() ? QCoreApplication::applicationDirPath() : atual;
            if (d.Execute())
                TConstrutorAbas::Grava(MainTable, coluna, d.FileName);
        };
        // The XML path edit is read-only: any key typed in it opens its picker instead.
        if (xml)
            edit->OnKeyPress = [b](TObject *, QChar &key) {
                // Setting the key to 0 swallows the character, so it does not reach the edit; the
                // click then opens the dialog in its place.
                key = QChar(0);
                b->Click();
            };
    }
    // "Arquivo Expedição" of "Faturamento" offers the same XML export folder: the path and a
    // button that runs the Ravex picker, with its rules.
    if (TTabSheet *arquivo = Aba(QStringLiteral("Faturamento|Arquivo Expedição"))) {
        // Finds the first free height under what is already on the page. A lowest control at 40
        // with height 21 gives 40 + 21 + 8 = 69; an empty page keeps 8.
        int y = 8;
        for (int i = 0; i < arquivo->ControlCount(); ++i)
            y = std::max(y, arquivo->Controls(i)->Top() + arquivo->Controls(i)->Height() + 8);
        auto *rotulo = new TLabel(this, arquivo);
        rotulo->SetName(QStringLiteral("lbCaminhoExportacaoXmlFat"));
        rotulo->SetCaption(QStringLiteral("Caminho Arquivo Exportação XML"));
        rotulo->SetBounds(8, y + 3, 260, 21);
        auto *caminho = new TDBText(this, arquivo);
        caminho->SetName(QStringLiteral("txCaminhoExportacaoXmlFat"));
        caminho->SetDataSource(dsMainTable);
        caminho->SetDataField(QStringLiteral("CAMINHO_EXPORTACAO_XML"));
        caminho->SetBounds(274, y + 3, 340, 21);
        auto *b = new TSpeedButton(this, arquivo);
        b->SetName(QStringLiteral("btnCaminhoExportacaoXmlFat"));
        b->SetCaption(QStringLiteral("..."));
        b->SetHint(QStringLiteral("Escolher a pasta"));
        b->SetBounds(618, y, 24, 21);
        b->OnClick = [this](TObject *) {
            if (auto *ravex = Find<TSpeedButton>(QStringLiteral("btnCaminhoExportacaoXml")))
                ravex->Click();
        };
    }
    // Where each row of the routing page was built: the stacking packs the shown rows from there.
    if (TTabSheet *rota = Aba(QStringLiteral("Integração|Sistema de Roteirização")))
        for (int i = 0; i < rota->ControlCount(); ++i)
            linhasRoteirizacao_.push_back({rota->Controls(i), rota->Controls(i)->Top()});
    // The two layout choices decide which fields and pages show, so each runs the whole
    // arrangement when its list closes. The combos are looked up by name, and one that is absent
    // is skipped.
    for (const char *combo : {"cbLayoutExportacaoDados", "cbLayoutIntegracao"})
        if (auto *c = Controle<TCustomComboBox>(QString::fromLatin1(combo)))
            c->OnCloseUp = [this](TObject *) { ArranjaIntegracao(); };
    if (TPageControl *pc = abas_->PaginasDe(QStringLiteral("Integração")))
        pc->OnChange = [this, pc](TObject *) {
            if (pc->ActivePage() == Aba(QStringLiteral("Integração|Sistema Monitoramento")))
                ArranjaIntegracao();
        };
}

// Shows the fields that fit the two chosen layouts: a letter for the monitoring system and a
// number for the route planner. With planner 4, for example, the Ravex API and id fields appear
// and the export path row disappears. It reads the row's columns, so a choice counts once it has
// been stored there.
void TF_ParametrosVendaDetalhe::ArranjaIntegracao()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QString monitoramento = MainTable->FieldByName(QStringLiteral("LAYOUT_INTEGRACAO"))->AsString();
    const int roteirizador = ValorInteiro(QStringLiteral("LAYOUT_EXPORTACAO_DADOS"));
    auto mostra = [this](std::initializer_list<const char *> nomes, bool visivel) {
        for (const char *n : nomes)
            if (auto *c = Find<TControl>(QString::fromLatin1(n)))
                c->SetVisible(visivel);
    };
    // The monitoring layout shows its own page only.
    const struct {
        const char *codigo, *pagina;
    } paginas[] = {{"R", "Ravex 1.0"}, {"P", "PathFind"}, {"T", "Trafegus"}, {"X", "Ravex 2.0"}};
    // Pages are switched only for one of the four known letters, which then shows its page and
    // hides the other three. With another value or none they keep their visibility, where the
    // comparison alone would have hidden all four.
    bool conhecido = false;
    for (const auto &p : paginas)
        conhecido = conhecido || monitoramento == QLatin1String(p.codigo);
    if (conhecido)
        for (const auto &p : paginas)
            Aba(QStringLiteral("Integração|Sistema Monitoramento|") + QString::fromLatin1(p.pagina))
                ->SetTabVisible(monitoramento == QLatin1String(p.codigo));
    // The import path of the planner is decided only under this layout, and then only planner 1
    // shows it. Under another layout the three controls are left as they are.
    if (monitoramento == QLatin1String("R"))
        mostra({"lbedCaminhoImpPedRoteirizador", "edCaminhoImpPedRoteirizador", "btnCaminhoImpPedRoteirizador"},
               roteirizador == 1);
    // The route planner decides which of its fields apply.
    mostra({"lbApiRavex", "edApiRavex", "btApiRavex", "txApiRavex", "lbedIdEmpresaRavex", "edIdEmpresaRavex",
            "lbedIdEmbarcadorRavex", "edIdEmbarcadorRavex"},
           roteirizador == 4);
    mostra({"lbedCaminhoGravacaoArquivoExp", "edCaminhoGravacaoArquivoExp", "btnCaminhoGravacaoArquivoExp"}, roteirizador != 4);
    mostra({"cbAtualizarCoordenadas"}, roteirizador == 3);
    mostra({"cbCrossDocking"}, roteirizador == 5);
    mostra({"lbedUsuarioWsVisilog", "edUsuarioWsVisilog", "lbedSenhaWsVisilog", "edSenhaWsVisilog"}, roteirizador == 2);
    mostra({"lbDespesaPedagio", "edDespesaPedagio", "btDespesaPedagio", "txDespesaPedagio"}, roteirizador == 3);
    // Stacking has to come last, because it looks at which controls are visible. The rows may then
    // end at another height, so the scroll range is adjusted after it.
    EmpilhaRoteirizacao();
    abas_->AjustaRolagem();
}

void TF_ParametrosVendaDetalhe::EmpilhaRoteirizacao()
{
    // Rows are the controls built at one height (a caption sits a few pixels below its edit);
    // each shown row keeps the room it was built with, a hidden row gives its room up, so the
    // WebService and toll-expense rows close up under the path edits whatever is hidden.
    auto linhas = linhasRoteirizacao_;
    // Works on a copy ordered by the heights recorded at construction, not by the present ones.
    // Running it again thus gives the same result and does not add one shift to another. The
    // stable sort keeps controls of equal height in the order they were recorded.
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    struct Linha {
        int topo;
        std::vector<std::pair<TControl *, int>> controles;
    };
    std::vector<Linha> agrupadas;
    for (const auto &l : linhas) {
        // A control belongs to the current row if it was built at most 8 pixels below the row's
        // first one. Tops of 40, 43 and 70 make two rows: 40 with 43, and 70.
        if (agrupadas.empty() || l.second > agrupadas.back().topo + 8)
            agrupadas.push_back({l.second, {}});
        agrupadas.back().controles.push_back(l);
    }
    if (agrupadas.empty())
        return;
    int cursor = agrupadas.front().topo;
    for (std::size_t i = 0; i < agrupadas.size(); ++i) {
        const Linha &linha = agrupadas[i];
        bool visivel = false;
        for (const auto &[c, topo] : linha.controles) {
            // Keeps the small offset inside a row: a control built at 43 in a row starting at 40
            // stays 3 pixels lower wherever the row goes. Hidden controls are moved as well.
            c->SetTop(cursor + topo - linha.topo);
            visivel = visivel || c->Visible();
        }
        if (!visivel)
            continue;
        if (i + 1 < agrupadas.size()) {
            // Advances by the distance to the next row as built, and only for a row with something
            // visible. For rows at 40, 70 and 100 with the second hidden, the first stays at 40,
            // the cursor goes to 70 and stops there, and the third moves up from 100 to 70.
            cursor += agrupadas[i + 1].topo - linha.topo;
        } else {
            int fundo = 0;
            for (const auto &[c, topo] : linha.controles)
                fundo = std::max(fundo, topo - linha.topo + c->Height());
            cursor += fundo;
        }
    }
}

// ---- company combo and tabs ----------------------------------------------------------------------

void TF_ParametrosVendaDetalhe::DBLookupComboBox1CloseUp(TObject *)
{
    // A disabled combo means an existing row, whose company must not change, so leaving or
    // clicking it then has no effect.
    if (!MainTable || !Q_Empresa->Active() || Q_Empresa->IsEmpty() || !DBLookupComboBox1->Enabled())
        return;
    const QVariant chave = DBLookupComboBox1->KeyValue();
    // Locate does two jobs: it confirms that the key is in the list of permitted companies, and it
    // moves Q_Empresa to that row.
    if (chave.isNull() || !Q_Empresa->Locate(kCodigoEmpresa, chave))
        return;
    const QVariant codigo = Q_Empresa->FieldByName(kCodigoEmpresa)->Value();
    TField *f = MainTable->FieldByName(kCodigoEmpresa);
    // An unchanged company ends here, before Edit, so simply leaving the combo does not put a
    // browsed row into edit. A null field goes on, whatever the comparison says.
    if (f->Value() == codigo && !f->IsNull())
        return;
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    f->SetValue(codigo);
}

void TF_ParametrosVendaDetalhe::PageControl1Change(TObject *)
{
    if (PageControl1->ActivePage() == Aba(QStringLiteral("Expedição")))
        expedicao_->ExpandeTudo(true);
    faturamento_->AbreListas(PageControl1->ActivePage() == Aba(QStringLiteral("Faturamento")));
}

void TF_ParametrosVendaDetalhe::BloqueiaEdicao()
{
    // Without the update right nothing here may write: no bound control takes input, no grid
    // is edited, and none of the buttons or menu items that write at once (user lists,
    // levels, observations, stations) can be used; only leaving remains.
    for (TComponent *c : ComponentList()) {
        // Bound input controls are disabled, while grids are only made read-only, so that their
        // rows can still be scrolled and read. The chain stops at the first class that matches,
        // and each component is treated once.
        if (dynamic_cast<TDBEdit *>(c) || dynamic_cast<TDBCheckBox *>(c) || dynamic_cast<TDBRadioGroup *>(c)
            || dynamic_cast<TDBLookupComboBox *>(c) || dynamic_cast<TDBMemo *>(c))
            dynamic_cast<TControl *>(c)->SetEnabled(false);
        else if (auto *g = dynamic_cast<TCustomDBGrid *>(c))
            g->SetReadOnly(true);
        else if (auto *v = dynamic_cast<TcxDBVerticalGrid *>(c))
            v->SetReadOnly(true);
        else if (auto *b = dynamic_cast<TSpeedButton *>(c); b && b != B_Sair)
            b->SetEnabled(false);
        else if (auto *m = dynamic_cast<TMenuItem *>(c); m && m != Sair1)
            m->SetEnabled(false);
    }
    // The level menus are held by alcadas_, so their items are also switched off by name here,
    // beside the walk through the editor's components.
    for (TMenuItem *m : {alcadas_->miAdicionaAlcada, alcadas_->miModificaAlcada, alcadas_->miExcluiAlcada,
                         alcadas_->miAdicionaUsuario, alcadas_->miExcluiUsuario})
        m->SetEnabled(false);
}

void TF_ParametrosVendaDetalhe::HabilitaDesabilitaSubNiveisExpedicao()
{
    expedicao_->HabilitaDesabilitaSubNiveis(true);
}

void TF_ParametrosVendaDetalhe::IncluiExcecoesExpedicao()
{
    // The product exceptions apply only with the weight confirmation set to 1; otherwise the
    // request is ignored and no dialog is created.
    if (ValorInteiro(QStringLiteral("CONFIRMA_PESO_EXPEDICAO_TENDAL")) != 1)
        return;
    std::unique_ptr<TF_ParametrosVendaDetalheExcecoes> f(new TF_ParametrosVendaDetalheExcecoes(this, abas_->Servicos()));
    f->AbreProdutos(ValorInteiro(kCodigoEmpresa));
    f->ShowModal();
    // Destroys the dialog before the page is refreshed, so the texts are read after all it does,
    // its destruction included.
    f.reset();
    expedicao_->AtualizaTextos();
}

void TF_ParametrosVendaDetalhe::EmpresasCreditoCobranca()
{
    std::unique_ptr<TF_ParametrosVendaDetalheParticipaCreditoCobranca> f(new TF_ParametrosVendaDetalheParticipaCreditoCobranca(this));
    // The list is opened here, before showing, so the dialog appears with its companies loaded.
    f->Q_EmpresaFilial->Open();
    f->ShowModal();
}

void TF_ParametrosVendaDetalhe::IncluiEstacoesExpedicao(bool caixaria)
{
    // The dialog works on the company's saved row.
    if (Editando()) {
        Grava();
        Altera();
    }
    // The company is read after the save above, so the dialog gets the code that was stored. A
    // null company would be passed as 0.
    std::unique_ptr<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao> f(
        new TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(this, abas_->Servicos(), ValorInteiro(kCodigoEmpresa)));
    // The flag is set between creation and ShowModal, since the dialog does not return until it is
    // closed.
    f->v_caixaria = caixaria ? 1 : 0;
    f->ShowModal();
    f.reset();
    expedicao_->AtualizaTextos();
}

// ---- saving and closing --------------------------------------------------------------------------

void TF_ParametrosVendaDetalhe::Falha(const QString &mensagem, const QString &colunaFoco)
{
    // Shows the refusal and, when a column is named, takes the user to its control. Without a
    // column, or when the column has no control, the message alone is shown.
    MessageDlg(mensagem, mtWarning, mbOK);
    if (colunaFoco.isEmpty())
        return;
    TWinControl *c = abas_->ControleDaColuna(colunaFoco);
    if (!c)
        return;
    // Walks up from the control and activates each tab page around it, for a control nested two
    // pages deep both the inner and the outer one. This comes before the focus, which a control on
    // a hidden page cannot take.
    for (TWinControl *p = c->Parent(); p; p = p->Parent())
        if (auto *ts = dynamic_cast<TTabSheet *>(p))
            if (ts->PageControl())
                ts->PageControl()->SetActivePage(ts);
    if (c->CanFocus())
        c->SetFocus();
}

// Answers whether an account needs a cost object. It counts only accounts that are active, visible
// to finance and without child accounts, in the session's company or its head company. If none
// matches, the result is null, and the save then does not ask for a cost object.
QVariant TF_ParametrosVendaDetalhe::ContaPossuiCentroCusto(const QVariant &conta)
{
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT C.POSSUI_CENTRO_CUSTO"),
              QStringLiteral("  FROM MIRVO_FIS.CONTA_CONTABIL C"),
              QStringLiteral(" WHERE C.ATIVA = 1"),
              QStringLiteral("   AND C.VISIVEL_FINANCEIRO = 1"),
              QStringLiteral("   AND (C.CODIGO_EMPRESA = :EMPRESA"),
              QStringLiteral("        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MIRVO_FIS.FILIAL F"),
              QStringLiteral("                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"),
              QStringLiteral("   AND MIRVO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"),
              QStringLiteral("   AND C.CONTA = :CONTA")});
    const QVariant empresa = EmpresaAtual();
    q.ParamByName(QStringLiteral("EMPRESA"))->SetValue(empresa);
    q.ParamByName(QStringLiteral("CONTA"))->SetValue(conta);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

// The checked save. Checks come first; then pending child rows are posted, and at last the row is
// saved together with the block observation. A refused check returns false after its message,
// except for the emptied hour, which ends in Abort, so a caller has to expect both.
bool TF_ParametrosVendaDetalhe::GravaComVerificacoes()
{
    if (!MainTable)
        return false;
    auto marcado = [this](const char *coluna) { return ValorInteiro(QString::fromLatin1(coluna)) == 1; };

    // Multi CTe needs both categories.
    if (marcado("ATIVAR_INTEGRACAO_MULTI_CTE")) {
        const int cat = ValorInteiro(QStringLiteral("MULTICTE_CATEGORIA"));
        const int comp = ValorInteiro(QStringLiteral("MULTICTE_COMP_CATEGORIA"));
        // Both categories must be above 0. The focus goes to the first one that is not: with 0 and
        // 5 to the category, with 5 and 0 to the complementary one, and with both at 0 again to
        // the category.
        if (cat <= 0 || comp <= 0) {
            Falha(QStringLiteral("Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar os campos \"Categoria CTe\" e \"Categoria CTe Complementar\"."),
                  cat <= 0 ? QStringLiteral("MULTICTE_CATEGORIA") : QStringLiteral("MULTICTE_COMP_CATEGORIA"));
            return false;
        }
    }
    // 2 and 3. An account with a cost centre needs a cost object.
    // A code counts as missing when it reads 0 or its edit shows nothing: an edit emptied and
    // not yet left still holds the old value in the record until its exit runs.
    auto semCodigo = [this](const char *coluna) {
        const QString nome = QString::fromLatin1(coluna);
        if (ValorInteiro(nome) == 0)
            return true;
        // If the column's control is no edit, the cast gives null and the value in the row decides
        // alone.
        auto *ed = dynamic_cast<TCustomEdit *>(abas_->ControleDaColuna(nome));
        return ed && ed->Text().trimmed().isEmpty();
    };
    // Checks an account and its cost object, shared by Fundeinfra and Multi CTe. The account must
    // be given; the object is asked for only if the account is found with a cost centre of 1.
    // Since it shows its own message, the callers below only return false.
    auto contaObjeto = [&](const char *conta, const char *objeto, const QString &semConta,
                           const QString &semObjeto) {
        if (semCodigo(conta)) {
            Falha(semConta);
            return false;
        }
        const QVariant cc = ContaPossuiCentroCusto(MainTable->FieldByName(QString::fromLatin1(conta))->Value());
        if (!cc.isNull() && VariantParaNumero(cc) == 1 && semCodigo(objeto)) {
            Falha(semObjeto);
            return false;
        }
        return true;
    };
    // The && makes the second part run only when the box is marked, so no message appears and no
    // query is made for a feature not in use.
    if (marcado("GERAR_CONTRIBUICAO_FUNDEINFRA")
        && !contaObjeto("CONTA_CONTABIL_FUNDEINFRA", "OBJETO_CUSTO_FUNDEINFRA",
                        QStringLiteral("Ao marcar o parâmetro \"Gerar Título Pagar Recolhimento Fundeinfra\" é obrigatório informar o campo \"Conta Contábil\"."),
                        QStringLiteral("É obrigatório informar um \"Objeto Custo\" para a \"Conta Contábil\" informada na aba \"Faturamento -> Fundeinfra\".")))
        return false;
    if (marcado("ATIVAR_INTEGRACAO_MULTI_CTE")
        && !contaObjeto("MULTICTE_CONTA_CONTABIL", "MULTICTE_OBJETO_CUSTO",
                        QStringLiteral("Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar o campo \"Conta Contábil\"."),
                        QStringLiteral("É obrigatório informar um \"Objeto Custo\" para a \"Conta Contábil\" informada na aba \"Integração -> Multi CTe\".")))
        return false;
    // The largest-accumulation job needs its hour. A row without one shows the masked edit
    // blank (its save sets 0), so only an hour the user emptied counts as missing.
    if (TField *hora = MainTable->FindField(QStringLiteral("DESC_HR_EXECUCAO_MAC"))) {
        auto *ed = Controle<TCustomEdit>(QStringLiteral("edtHrExec"));
        const QString texto = ed ? ed->Text() : hora->AsString();
        if (texto.trimmed().isEmpty() && !MainTable->FieldByName(QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO"))->IsNull()) {
            ShowMessage(QStringLiteral("informe uma hora"));
            Abort();
        }
    }
    // A client label printed per product or per user needs its layout.
    if (TField *f = MainTable->FindField(QStringLiteral("IMPRIME_ETQ_CLIENTE_EXPEDICAO"));
        f && f->AsString() != QLatin1String("N")
        && MainTable->FieldByName(QStringLiteral("LAYOUT_ETQ_CLIENTE_EXPEDICAO"))->IsNull()) {
        MessageDlg(QStringLiteral("O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida\" \r\n"
                                  "foi marcado como Imprime Por Produto ou Por Usuário, mas não foi informado o layout da etiqueta. Por favor verifique!"),
                   mtWarning, mbOK);
        PageControl1->SetActivePage(Aba(QStringLiteral("Expedição")));
        // After switching to the shipping tab, the focus goes to the layout line, so the user
        // stands on the value that is wanted.
        expedicao_->FocaLinhaLayout();
        return false;
    }
    // The separation area needs its chamber.
    if (marcado("UTILIZA_AREA_SEPARACAO") && MainTable->FieldByName(QStringLiteral("ID_CAMARA_SEPARACAO"))->IsNull()) {
        MessageDlg(QStringLiteral("Ao marcar o parâmetro \"Utiliza Área de Separação\" é obrigatório informar o campo \"Câmara\"."),
                   mtWarning, mbOK);
        PageControl1->SetActivePage(Aba(QStringLiteral("Expedição")));
        return false;
    }
    // Pending agent days and credit-analysis flags are posted (and so written).
    if (Q_AnaliseCredito->State() == dsEdit || Q_AnaliseCredito->State() == dsInsert)
        Q_AnaliseCredito->Post();
    // These posts stand after the checks, because posting writes to the database: done earlier,
    // they would leave child rows stored although the save was then refused.
    if (Q_ExcecaoPorAgenteVendas->State() == dsEdit || Q_ExcecaoPorAgenteVendas->State() == dsInsert)
        Q_ExcecaoPorAgenteVendas->Post();
    alcadas_->GravaPendentes();
    notaFiscal_->PostaPendentes();
    // The block observation goes into its cache and stays in edit.
    TDataSet *obs = F_ParametrosVenda ? F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao : nullptr;
    // Post moves the typed text into the query's cache, where UpdatesPending can see it. Edit then
    // reopens the record, so the memo still takes input if the save fails.
    if (obs && obs->State() == dsEdit) {
        obs->Post();
        obs->Edit();
    }
    ExecutaOnExit();
    // The block observation is written with the row, in the row's transaction: both or neither.
    OnCommit = [obs](bool excluindo) {
        if (excluindo || !obs || !obs->Active())
            return;
        // The observation went back to edit before this hook runs, and exit code may have changed
        // it since, so it is posted once more before asking for pending updates. A deletion of the
        // row writes no observation.
        if (obs->State() == dsEdit)
            obs->Post();
        if (obs->UpdatesPending())
            obs->ApplyUpdates();
    };
    try {
        Grava();
    } catch (...) {
        // The hook is taken off on failure as on success. Otherwise a later plain Grava, such as
        // the one before opening a dialog, would run it again with the dataset captured here.
        OnCommit = nullptr;
        // Puts the observation back into edit for another try. Its changes are still pending,
        // because CommitUpdates below has not been reached.
        if (obs && obs->Active() && obs->State() == dsBrowse)
            obs->Edit();
        throw;
    }
    OnCommit = nullptr;
    // The cache is cleared only once Grava has returned without an error. Cleared earlier, a
    // failed save would lose the observation's changes.
    if (obs && obs->Active() && obs->UpdatesPending())
        obs->CommitUpdates();
    return true;
}

// Closes only after a successful save. A false result keeps the editor open, and an exception from
// the save skips Close as well.
void TF_ParametrosVendaDetalhe::B_GravaClick(TObject *)
{
    if (GravaComVerificacoes())
        Close();
}

void TF_ParametrosVendaDetalhe::GravaAoFechar()
{
    // The same checks and detail posts as the save button; a refused check keeps the editor
    // open (its message was shown).
    if (!GravaComVerificacoes())
        Abort();
}

void TF_ParametrosVendaDetalhe::B_NovoClick(TObject *Sender)
{
    // The base creates the new record first, and then the locks and sublevels are set for it. The
    // collection default is given here as well, because a record started with this button does not
    // pass through FormShow's defaults.
    TCF_DetailGridXE::B_NovoClick(Sender);
    HabilitaCamposCancelamento();
    HabilitaDesabilitaSubNiveisExpedicao();
    if (TField *f = MainTable ? MainTable->FindField(QStringLiteral("RECOLHIMENTO_FUNDEINFRA")) : nullptr)
        f->SetValue(QStringLiteral("A"));
}

// Repeats the layout rule of GravaComVerificacoes for the case of closing: a row that asks for
// client labels per product or per user but has no layout keeps the editor open. It looks at the
// row as it stands, saved or not. Without an active table the form may close.
void TF_ParametrosVendaDetalhe::FormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    if (!MainTable || !MainTable->Active())
        return;
    TField *f = MainTable->FindField(QStringLiteral("IMPRIME_ETQ_CLIENTE_EXPEDICAO"));
    if (f && f->AsString() != QLatin1String("N")
        && MainTable->FieldByName(QStringLiteral("LAYOUT_ETQ_CLIENTE_EXPEDICAO"))->IsNull()) {
        MessageDlg(QStringLiteral("O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida\" \r\n"
                                  "foi marcado como Imprime Por Produto ou Por Usuário, mas não foi informado o layout da etiqueta. Por favor verifique!"),
                   mtWarning, mbOK);
        PageControl1->SetActivePage(Aba(QStringLiteral("Expedição")));
        expedicao_->FocaLinhaLayout();
        // CanClose holds the form, and Abort then ends the closing silently, as the user has
        // already seen the message.
        CanClose = false;
        Abort();
    }
}

void TF_ParametrosVendaDetalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TCF_DetailGridXE::FormClose(Sender, Action);
    // Only into the cache: nothing is applied on close.
    if (TDataSet *obs = F_ParametrosVenda ? F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao : nullptr) {
        // The record must leave edit state before the dataset is closed; FormShow opens it again
        // for the next use.
        if (obs->State() == dsEdit)
            obs->Post();
        obs->Close();
    }
}
