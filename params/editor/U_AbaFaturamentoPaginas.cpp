/*
 * Supplies the controls, lookups and click rules for four pages below the billing grid, and runs
 * two small grids that write to their own tables. The two free functions only describe:
 * ControlesFaturamentoPaginas lists the controls by page, and PesquisasFaturamentoPaginas gives
 * each lookup id in that list its SQL and its exit rule. TAbaFaturamentoPaginas then finds the
 * built controls by name, so they must exist before its constructor runs. Most edits go to the
 * record of the editor, which Registro returns. The product group and product grids instead send
 * each posted row straight to the database, apart from that record. Their queries are opened when
 * their page becomes active.
 */
#include "U_AbaFaturamentoPaginas.h"

#include <U_Global_Library.h>

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/dialogs.h>

namespace {

// These keys tie the parts together: the control definitions carry them as their page, and
// abas_.Pagina is asked for the same text later. A changed caption must be changed here, in one
// place, so that both sides still agree.
const QString kCancelamento = QStringLiteral("Faturamento|Cancelamento Nota");
const QString kArquivo = QStringLiteral("Faturamento|Arquivo Expedição");
const QString kImportacao = QStringLiteral("Faturamento|Importação Nota Saída (Genérica)");
const QString kVolume = QStringLiteral("Faturamento|Volume por Produto");

// Gives the record's company as text to be put into SQL. With no record or a null company it
// returns the word NULL, so that "CODIGO_EMPRESA = NULL" is still valid SQL and simply matches no
// row.
QString EmpresaDe(TDataSet *reg)
{
    const QVariant v = reg ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant();
    // Fixed notation with no decimals keeps long codes whole: 1234567 becomes "1234567", where the
    // default format of a double would give "1.23457e+06".
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'f', 0);
}

// Entry movement types that leave the average cost alone: the only ones a cancellation may
// put stock back with.
const QString kCondicaoEstorno = QStringLiteral(
    "OPERACAO = 'E' AND CODIGO_ESPECIE IN (SELECT E.CODIGO_ESPECIE FROM MIRVO_MAT.ESPECIE E"
    " WHERE E.INCIDE_VALOR_CUSTO = 0 AND E.SOBREPOR_VALOR_CUSTO = 0)");

}  // namespace

namespace abas {

// The order inside a page matters to the constructor of TAbaFaturamentoPaginas, which hangs its
// own buttons and grids under DBEdit94 (the edit of FP7) and under lbLegendaVolumeProduto. A
// control added after one of these could end up beneath a grid.
std::vector<TDefinicaoControle> ControlesFaturamentoPaginas()
{
    auto check = [](const QString &pagina, const QString &nome, const QString &coluna, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Check, pagina, nome, coluna, titulo, {}, {}, 1, {}};
    };
    // Carries just the page and the id. Edit, button, columns and SQL are in the definition with
    // the same id from PesquisasFaturamentoPaginas, so an id added or renamed here needs the same
    // change there.
    auto pesq = [](const QString &pagina, const QString &id) {
        return TDefinicaoControle{TTipoControle::Pesquisa, pagina, id, {}, {}, {}, {}, 1, {}};
    };
    auto grupo = [](const QString &pagina, const QString &nome, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Grupo, pagina, nome, {}, titulo, {}, {}, 1, {}};
    };
    return {
        pesq(kCancelamento, QStringLiteral("FP1")),
        pesq(kCancelamento, QStringLiteral("FP2")),
        pesq(kCancelamento, QStringLiteral("FP3")),
        check(kCancelamento, QStringLiteral("chkExigeRecpFisRetEstCancelamento"), QStringLiteral("EXIGE_RECEPCAO_CANCELAMENTO"),
              QStringLiteral("Exige Recepção Física de Retorno do Estoque no Cancelamento")),
        check(kCancelamento, QStringLiteral("cxRetornoAutomatico"), QStringLiteral("REALIZA_RECEPCAO_AUTO"),
              QStringLiteral("Realiza retorno automático do Estoque")),
        grupo(kCancelamento, QStringLiteral("gbDestinoRecepcao"), QStringLiteral("Destino Recepção")),
        pesq(kCancelamento, QStringLiteral("FP4")),
        grupo(kArquivo, QStringLiteral("gbArquivoExpedicaoEmail"), QStringLiteral("Envia Arquivo da Expedição por E-mail no Faturamento")),
        pesq(kArquivo, QStringLiteral("FP5")),
        check(kImportacao, QStringLiteral("DBCheckBox63"), QStringLiteral("GERA_ESTOQUE_IMPORTACAO_NOTA"), QStringLiteral("Gerar Saída do Estoque")),
        pesq(kImportacao, QStringLiteral("FP6")),
        pesq(kImportacao, QStringLiteral("FP7")),
        TDefinicaoControle{TTipoControle::Rotulo, kVolume, QStringLiteral("lbLegendaVolumeProduto"), {},
                           QStringLiteral("Inclua aqui os produtos que devem assumir a quantidade de volume da Nota Fiscal"), {}, {}, 1, {}},
    };
}

// Returns one definition for each id from FP1 to FP7. permiteCamara is copied into the SQL
// function of FP4 and called when that SQL is built, not here, so a value that changes later is
// still followed.
std::vector<TDefinicaoPesquisa> PesquisasFaturamentoPaginas(std::function<int()> permiteCamara)
{
    std::vector<TDefinicaoPesquisa> v;

    // No check of its own: the description only follows the code.
    v.push_back(PesquisaDescrita(QStringLiteral("FP1"), QStringLiteral("DBEdit37"), QStringLiteral("DBEdit37"), QStringLiteral("SpeedButton22"),
                                 QStringLiteral("Tipo Baixa"), QStringLiteral("CODIGO_BAIXA_CANCELAMENTO_NOTA"),
                                 QStringLiteral("DESC_BAIXA_CANCELAMENTO_NOTA"),
                                 QStringLiteral("SELECT CODIGO_TIPO_BAIXA Código, DESCRICAO Descrição\n"
                                                "  FROM MIRVO_FIN.TIPO_BAIXA\n WHERE TIPO = 'N'\n ORDER BY DESCRICAO"),
                                 2, 2, TTipoSaida::Descreve, QStringLiteral("MIRVO_FIN.TIPO_BAIXA"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_TIPO_BAIXA")));

    TDefinicaoPesquisa instrucao = PesquisaDescrita(
        QStringLiteral("FP2"), QStringLiteral("DBEdit48"), QStringLiteral("DBEdit48"), QStringLiteral("SpeedButton25"),
        QStringLiteral("Instrução"), QStringLiteral("CODIGO_INSTRUCAO_CANCELAMENTO"), QStringLiteral("DESC_INSTRUCAO_CANCELAMENTO"),
        QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA Código, DESCRICAO Descrição\n"
                       "  FROM MIRVO_FIN.INSTRUCAO_COBRANCA\n"
                       " WHERE GERA_REMESSA = 1 AND TIPO_COMPLEMENTO = 'C'"),
        2, 2, TTipoSaida::Descreve, QStringLiteral("MIRVO_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
        QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    // The same filter as the WHERE of the list above. Keep the two equal when either one changes,
    // so that the list and the condition speak of the same instructions.
    instrucao.Condicao = QStringLiteral("GERA_REMESSA = 1 AND TIPO_COMPLEMENTO = 'C'");
    v.push_back(instrucao);

    // The list joins the movement type to its ESPECIE and applies the same three tests as
    // kCondicaoEstorno, which words them as a subquery for use on TIPO_MOVIMENTACAO alone. A
    // change to one must be made to the other.
    TDefinicaoPesquisa estorno = PesquisaFixa(
        QStringLiteral("FP3"), QStringLiteral("dbeTipoMovEstoqueEstorno"), QStringLiteral("dbeTipoMovEstoqueEstorno"),
        QStringLiteral("btnPesquisaTipoMovEstoqueEstorno"), QStringLiteral("Tipo Mov. Estoque Estorno"),
        QStringLiteral("TIPO_MOV_ESTOQUE_CANCELAMENTO"), QStringLiteral("DESC_MOV_CANCELAMENTO_ESTORNO"),
        QStringLiteral("SELECT T.CODIGO_TIPO_MOVIMENTACAO Código, T.DESCRICAO Descrição\n"
                       "  FROM MIRVO_MAT.TIPO_MOVIMENTACAO T\n"
                       "  JOIN MIRVO_MAT.ESPECIE E ON E.CODIGO_ESPECIE = T.CODIGO_ESPECIE\n"
                       " WHERE T.OPERACAO = 'E' AND E.INCIDE_VALOR_CUSTO = 0 AND E.SOBREPOR_VALOR_CUSTO = 0"),
        2, 2);
    // Works in two lookups on the same code: the first fetches the description, the second tests
    // whether the type is allowed. An empty code returns before both, so a blank field is not
    // refused.
    estorno.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        TField *codigo = reg->FieldByName(QStringLiteral("TIPO_MOV_ESTOQUE_CANCELAMENTO"));
        if (codigo->IsNull())
            return;
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_MOV_CANCELAMENTO_ESTORNO"),
                               sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("DESCRICAO"),
                                                  QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), codigo->Value(), QString()));
        // Asks for the code itself under kCondicaoEstorno, so a null answer means that the type
        // does not meet the condition. A type with OPERACAO 'S', for instance, gets its
        // description from the first lookup, finds no row here and is refused.
        if (sv.BuscaValorCampo(QStringLiteral("MIRVO_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"),
                               QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), codigo->Value(), kCondicaoEstorno)
                .isNull())
            TConstrutorAbas::Recusa(campo,
                                    QStringLiteral("Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de "
                                                   "Entrada e que não incida no Custo Médio."),
                                    mtError);
    };
    v.push_back(estorno);

    TDefinicaoPesquisa destino = PesquisaBase(QStringLiteral("FP4"), QStringLiteral("edtDestinoRecep"), QStringLiteral("edtDestinoRecep"),
                                              QStringLiteral("btnDestino"), QStringLiteral("Destino Recepção"),
                                              QStringLiteral("CODIGO_DESTINO"), QStringLiteral("DESC_DESTINO_RECEP"), 2, 3);
    destino.NaoFocaAoPesquisar = true;
    // Built on each call because it depends on permiteCamara. A result of 1 puts NOT in place of
    // %1 and lists destinations with a chamber ("ID_CAMARA IS NOT NULL"); other results leave it
    // blank and list those without one. btnDestinoClick uses this same function for its list.
    destino.SqlPesquisa = [permiteCamara](TDataSet *) {
        return QStringLiteral("SELECT CODIGO_DESTINO Código, DESCRICAO Descrição, ID_DESTINO_RECEPCAO_PRODUTO Id\n"
                              "  FROM MIRVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT\n"
                              " WHERE ATIVO = 1 AND ID_CAMARA IS %1 NULL\n"
                              " ORDER BY CODIGO_DESTINO")
            .arg(permiteCamara() == 1 ? QStringLiteral("NOT") : QString());
    };
    // The code shown is the list's; the record keeps the destination's id, so a typed code sets
    // the id too (and an emptied one clears it), or the change would not be saved.
    destino.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        TField *codigo = reg->FieldByName(QStringLiteral("CODIGO_DESTINO"));
        const QString texto = codigo->AsString().trimmed();
        // A typed 0 counts as no destination, just like an empty text. Code, description and id
        // are cleared together, since an id left behind would keep the old destination in the
        // record.
        if (texto.isEmpty() || texto == QLatin1String("0")) {
            TConstrutorAbas::Grava(reg, QStringLiteral("CODIGO_DESTINO"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_DESTINO_RECEP"), QVariant());
            TConstrutorAbas::Grava(reg, QStringLiteral("ID_DESTINO_RECEPCAO"), QVariant());
            return;
        }
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        // A code may occur in more than one row, so the order and the limit make the choice
        // repeatable: if ids 12 and 30 both have code 5, typing 5 gives 12. The code is bound as a
        // parameter, so the typed text does not become part of the SQL.
        q.SetSQL({QStringLiteral("SELECT ID_DESTINO_RECEPCAO_PRODUTO, DESCRICAO FROM MIRVO_VEN.DESTINO_RECEPCAO_PRODUTO"),
                  QStringLiteral(" WHERE CODIGO_DESTINO = :CODIGO ORDER BY ID_DESTINO_RECEPCAO_PRODUTO LIMIT 1")});
        q.ParamByName(QStringLiteral("CODIGO"))->SetAsString(texto);
        q.Open();
        // The two writes below take a row for granted, so this test has to stay ahead of them.
        if (q.IsEmpty())
            TConstrutorAbas::Recusa(campo, QStringLiteral("Destino de Recepção não encontrado. Por favor, verifique!"), mtError);
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_DESTINO_RECEP"), q.Fields(1)->Value());
        TConstrutorAbas::Grava(reg, QStringLiteral("ID_DESTINO_RECEPCAO"), q.Fields(0)->Value());
    };
    v.push_back(destino);

    TDefinicaoPesquisa texto = PesquisaFixa(
        QStringLiteral("FP5"), QStringLiteral("dbedtAutoTexto"), QStringLiteral("dbedtAutoTexto"), QStringLiteral("spbPesquisarAutoTexto"),
        QStringLiteral("Auto Texto"), QStringLiteral("ID_AUTO_TEXTO_EXPED_FAT_EMAIL"), QStringLiteral("DESC_AUTO_TXT_EXPED_FAT_EMAIL"),
        QStringLiteral("SELECT A.ID_AUTO_TEXTO Código, A.NOME Nome, A.ASSUNTO Assunto, A.MENSAGEM Mensagem,\n"
                       "       A.ID_PROCESSO_NOTIFICACAO \"id processo notificação\", P.DESCRICAO Descrição\n"
                       "  FROM MIRVO.AUTO_TEXTO A\n"
                       "  LEFT JOIN MIRVO.PROCESSO_NOTIFICACAO P ON P.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO\n"
                       " WHERE A.ID_PROCESSO_NOTIFICACAO = 7"),
        2, 1);
    // Differs from the FP3 rule in two ways: an emptied code also clears the description, and a
    // single lookup both fetches the name and checks the code, so the name is written after the
    // check.
    texto.SaidaPropria = [](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &sv) {
        TField *codigo = reg->FieldByName(QStringLiteral("ID_AUTO_TEXTO_EXPED_FAT_EMAIL"));
        if (codigo->IsNull()) {
            TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TXT_EXPED_FAT_EMAIL"), QVariant());
            return;
        }
        // The condition repeats the WHERE of the list. A null result therefore covers an unknown
        // code as well as a text that belongs to another notification process, and one message
        // serves both cases. The number 7 stands in the list, here and in that message, so change
        // the three together.
        const QVariant nome = sv.BuscaValorCampo(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("NOME"), QStringLiteral("ID_AUTO_TEXTO"),
                                                 codigo->Value(), QStringLiteral("ID_PROCESSO_NOTIFICACAO = 7"));
        if (nome.isNull())
            TConstrutorAbas::Recusa(campo, QStringLiteral("Código Auto Texto informado não pertence ao Processo de Notificação 7 - Comercial!"),
                                    mtError);
        TConstrutorAbas::Grava(reg, QStringLiteral("DESC_AUTO_TXT_EXPED_FAT_EMAIL"), nome);
    };
    v.push_back(texto);

    TDefinicaoPesquisa almox = PesquisaBase(QStringLiteral("FP6"), QStringLiteral("DBEdit93"), QStringLiteral("DBEdit93"),
                                            QStringLiteral("SpeedButton42"), QStringLiteral("Almoxarifado"),
                                            QStringLiteral("ALMOXARIFADO_ESTOQUE_NOTA"), QStringLiteral("NOME_ALMOXARIFADO_ESTOQUE_NOTA"), 2, 1);
    // A function rather than a fixed text because the warehouses depend on the company of the
    // current record. EmpresaDe turns a missing company into an empty list instead of an SQL
    // error.
    almox.SqlPesquisa = [](TDataSet *reg) {
        return QStringLiteral("SELECT CODIGO_ALMOXARIFADO Código, NOME Almoxarifado\n"
                              "  FROM MIRVO_MAT.V_ALMOXARIFADO\n WHERE CODIGO_EMPRESA = %1")
            .arg(EmpresaDe(reg));
    };
    almox.Saida = TTipoSaida::Verifica;
    almox.Tabela = QStringLiteral("MIRVO_MAT.V_ALMOXARIFADO");
    almox.Coluna = QStringLiteral("NOME");
    almox.ColunaChave = QStringLiteral("CODIGO_ALMOXARIFADO");
    almox.Mensagem = QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
    almox.TipoMensagem = mtError;
    almox.LimpaCodigo = true;
    v.push_back(almox);

    v.push_back(PesquisaDescrita(QStringLiteral("FP7"), QStringLiteral("DBEdit94"), QStringLiteral("DBEdit94"), QStringLiteral("SpeedButton43"),
                                 QStringLiteral("Tipo Movimentação"), QStringLiteral("TIPO_MOVIMENTACAO_IMPORTACAO"),
                                 QStringLiteral("DESCRICAO_TIPO_MOV_IMPORTACAO"),
                                 QStringLiteral("SELECT CODIGO_TIPO_MOVIMENTACAO Código, DESCRICAO Descrição, OPERACAO Operação\n"
                                                "  FROM MIRVO_MAT.TIPO_MOVIMENTACAO\n WHERE OPERACAO = 'S'"),
                                 2, 1, TTipoSaida::Descreve, QStringLiteral("MIRVO_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_TIPO_MOVIMENTACAO")));
    return v;
}

}  // namespace abas

// Hooks the click rules onto controls that abas has already built, then creates the two grids with
// their queries. The handlers capture this object, so it must live as long as the controls that
// can call them. The fields for the grids, panel and buttons have no value until the body has set
// them.
TAbaFaturamentoPaginas::TAbaFaturamentoPaginas(TForm *editor, TConstrutorAbas &abas, std::function<int()> permiteCamara,
                                               std::function<bool()> podeAlterar)
    : editor_(editor), abas_(abas), permiteCamara_(std::move(permiteCamara)), podeAlterar_(std::move(podeAlterar))
{
    // The user's clicks only: the reception boxes change other columns.
    auto liga = [this](const QString &nome, std::function<void()> acao) {
        auto *cb = abas_.Controle<TCheckBox>(nome);
        // The handler already on the box is kept in the closure and run first, so the existing
        // click behaviour goes on working and the page's own rule comes after it. Assigning
        // OnClick directly would drop the earlier handler.
        cb->OnClick = [antes = cb->OnClick, acao](TObject *s) {
            if (antes)
                antes(s);
            acao();
        };
    };
    liga(QStringLiteral("chkExigeRecpFisRetEstCancelamento"), [this] { chkExigeRecpFisRetEstCancelamentoClick(); });
    liga(QStringLiteral("cxRetornoAutomatico"), [this] { cxRetornoAutomaticoClick(); });
    // Unlike the two handlers above, this one writes no column. It just enables and paints
    // controls, which is why Mostra can also call it directly.
    abas_.AoClicar(QStringLiteral("DBCheckBox63"), [this] { DBCheckBox63Click(); });
    // The button of FP4 gets its own handler because the choice has to store the destination's id
    // as well as the code that the edit shows.
    if (TCampoPesquisa *d = abas_.Pesquisa(QStringLiteral("FP4")))
        d->Botao->OnClick = [this](TObject *) { btnDestinoClick(); };
    // These three search by their button only: F3 in the edit does nothing.
    for (const char *id : {"FP1", "FP4", "FP5"})
        if (TCampoPesquisa *campo = abas_.Pesquisa(QString::fromLatin1(id)))
            campo->Edit->OnKeyDown = nullptr;

    // Product groups whose stock the generic import takes out.
    TTabSheet *importacao = abas_.Pagina(kImportacao);
    auto *ultimo = abas_.Controle<TControl>(QStringLiteral("DBEdit94"));
    // Places the group panel 12 below the last edit of the page. With DBEdit94 at top 60 and
    // height 21 it starts at 93, and the grid follows 32 lower at 125. If the edit is not found,
    // 120 is used.
    const int topo = ultimo ? ultimo->Top() + ultimo->Height() + 12 : 120;
    Q_GeraSaidaEstoque = new TFDQuery(editor);
    Q_GeraSaidaEstoque->setObjectName(QStringLiteral("Q_GeraSaidaEstoque"));
    Q_GeraSaidaEstoque->SetConnection(ConexaoModulo());
    Q_GeraSaidaEstoque->SetSQL({QStringLiteral("SELECT F.CODIGO_FAMILIA, G.CODIGO_GRUPO, G.NOME NOME_GRUPO, F.NOME NOME_FAMILIA,"),
                                QStringLiteral("       G.BAIXA_ESTOQUE_IMPORTACAO_NOTA"),
                                QStringLiteral("  FROM MIRVO_MAT.GRUPO G"),
                                QStringLiteral("  JOIN MIRVO_MAT.FAMILIA F ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"),
                                QStringLiteral("  JOIN MIRVO_MAT.ALMOXARIFADO A ON F.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"),
                                QStringLiteral(" ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO")});
    // The query joins three tables, so the table and the key to update are named explicitly. A
    // group is identified by family and group code together; with the group code alone, an update
    // could reach groups of other families.
    Q_GeraSaidaEstoque->SetCachedUpdates(true);
    Q_GeraSaidaEstoque->SetUpdateTableName(QStringLiteral("MIRVO_MAT.GRUPO"));
    Q_GeraSaidaEstoque->SetKeyFields(QStringLiteral("CODIGO_FAMILIA;CODIGO_GRUPO"));
    // Empty provider flags keep these two names out of the generated UPDATE. NOME_GRUPO is just an
    // alias of this query, and NOME_FAMILIA comes from another table, so neither is a column of
    // GRUPO.
    Q_GeraSaidaEstoque->SetProviderFlags(QStringLiteral("NOME_GRUPO"), {});
    Q_GeraSaidaEstoque->SetProviderFlags(QStringLiteral("NOME_FAMILIA"), {});
    // The grid may change the flag of existing groups but not create groups. Abort stops the
    // insert silently, without an error message.
    Q_GeraSaidaEstoque->BeforeInsert = [](TDataSet *) { Abort(); };
    // Sends each posted row to the database at once, without waiting for the company record to be
    // saved or cancelled. CommitUpdates then empties the change log, so a row already sent is not
    // kept as pending.
    Q_GeraSaidaEstoque->AfterPost = [](TDataSet *ds) {
        auto *q = static_cast<TFDQuery *>(ds);
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    dsGeraSaidaEstoque = new TDataSource(editor);
    dsGeraSaidaEstoque->SetDataSet(Q_GeraSaidaEstoque);
    pnlMarcacao = new TPanel(editor, importacao);
    pnlMarcacao->SetName(QStringLiteral("pnlMarcacao"));
    pnlMarcacao->SetBounds(8, topo, 300, 28);
    // Sets the top to 2, which suits buttons inside pnlMarcacao. The two buttons placed directly
    // on the volume page therefore get their top set again after this call.
    auto botao = [&](TWinControl *pai, const QString &nome, const QString &titulo, const QString &dica, int x, int largura) {
        auto *b = new TSpeedButton(editor, pai);
        b->SetName(nome);
        b->SetCaption(titulo);
        b->SetHint(dica);
        b->SetBounds(x, 2, largura, 24);
        return b;
    };
    b_SelecionarTodosEtqOV = botao(pnlMarcacao, QStringLiteral("b_SelecionarTodosEtqOV"), QStringLiteral("Marcar"),
                                   QStringLiteral("Marcar todas etiquetas da Linha de Produção"), 2, 90);
    b_DesmarcarTodosEtqOv = botao(pnlMarcacao, QStringLiteral("b_DesmarcarTodosEtqOv"), QStringLiteral("Desmarcar"),
                                  QStringLiteral("Desmarcar todas etiquetas da Linha de Produção"), 96, 90);
    b_InverterSelecaoEtqOV = botao(pnlMarcacao, QStringLiteral("b_InverterSelecaoEtqOV"), QStringLiteral("Inverter"),
                                   QStringLiteral("Inverter marcação das etiquetas da Linha de Produção"), 190, 90);
    b_SelecionarTodosEtqOV->OnClick = [this](TObject *) { Marca(1); };
    b_DesmarcarTodosEtqOv->OnClick = [this](TObject *) { Marca(0); };
    b_InverterSelecaoEtqOV->OnClick = [this](TObject *) { Marca(-1); };
    cxGrid1 = new TDBGrid(editor, importacao);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->SetBounds(8, topo + 32, 680, 220);
    cxGrid1->SetDataSource(dsGeraSaidaEstoque);
    // The flag is the one column that can be edited here; the four others are read-only. Ticked is
    // stored as 1 and unticked as 0, the values that Marca writes too.
    cxGrid1->AddColumn(QStringLiteral("BAIXA_ESTOQUE_IMPORTACAO_NOTA"), QStringLiteral("Baixa"), 45)->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    cxGrid1->AddColumn(QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("Famíla"), 70)->SetReadOnly(true);
    cxGrid1->AddColumn(QStringLiteral("NOME_FAMILIA"), QStringLiteral("Descrição"), 220)->SetReadOnly(true);
    cxGrid1->AddColumn(QStringLiteral("CODIGO_GRUPO"), QStringLiteral("Grupo"), 70)->SetReadOnly(true);
    cxGrid1->AddColumn(QStringLiteral("NOME_GRUPO"), QStringLiteral("Descrição"), 220)->SetReadOnly(true);
    // A tick stays in the edit buffer until the row is posted. Leaving the grid posts it, which
    // also runs AfterPost and so stores the last change even when the user does not move to
    // another row.
    cxGrid1->OnExit = [this](TObject *) {
        if (Q_GeraSaidaEstoque->State() == dsEdit)
            Q_GeraSaidaEstoque->Post();
    };

    // Products that take the invoice's volume (a flag of the product, not of the company).
    TTabSheet *volume = abas_.Pagina(kVolume);
    Q_VolumeProduto = new TFDQuery(editor);
    Q_VolumeProduto->setObjectName(QStringLiteral("Q_VolumeProduto"));
    Q_VolumeProduto->SetConnection(ConexaoModulo());
    // One statement serves two uses. With PRODUTO 0 and ASSUME 1 the first test is true for all
    // rows and the flagged products are listed. With PRODUTO 152 and ASSUME 0 it returns just
    // product 152, and that only if it is still unflagged.
    Q_VolumeProduto->SetSQL({QStringLiteral("SELECT SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ASSUME_VOLUME_NOTA"),
                             QStringLiteral("  FROM MIRVO_VEN.PRODUTO"),
                             QStringLiteral(" WHERE (:PRODUTO = 0 OR SEQUENCIAL_PRODUTO = :PRODUTO)"),
                             QStringLiteral("   AND ASSUME_VOLUME_NOTA = :ASSUME"),
                             QStringLiteral(" ORDER BY DESCRICAO")});
    Q_VolumeProduto->SetCachedUpdates(true);
    Q_VolumeProduto->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PRODUTO"));
    Q_VolumeProduto->SetKeyFields(QStringLiteral("SEQUENCIAL_PRODUTO"));
    // Code and description are there for display, so they are kept out of the UPDATE, and
    // ASSUME_VOLUME_NOTA is the value that gets changed.
    Q_VolumeProduto->SetProviderFlags(QStringLiteral("CODIGO_PRODUTO"), {});
    Q_VolumeProduto->SetProviderFlags(QStringLiteral("DESCRICAO"), {});
    // The same immediate saving as for the product groups: adding or removing a product takes
    // effect on Post, not when the company record is saved.
    Q_VolumeProduto->AfterPost = [](TDataSet *ds) {
        auto *q = static_cast<TFDQuery *>(ds);
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    dsVolumeProduto = new TDataSource(editor);
    dsVolumeProduto->SetDataSet(Q_VolumeProduto);
    auto *legenda = abas_.Controle<TControl>(QStringLiteral("lbLegendaVolumeProduto"));
    const int topoVolume = legenda ? legenda->Top() + legenda->Height() + 8 : 36;
    btnAdicionaVolume = botao(volume, QStringLiteral("btnAdicionaVolume"), QStringLiteral("Ad&iciona"), QStringLiteral("Adiciona produto"), 8, 90);
    btnAdicionaVolume->SetTop(topoVolume);
    btnExcluirVolume = botao(volume, QStringLiteral("btnExcluirVolume"), QStringLiteral("Excl&ui"), QStringLiteral("Exclui produto"), 102, 90);
    btnExcluirVolume->SetTop(topoVolume);
    btnAdicionaVolume->OnClick = [this](TObject *) { btnAdicionaVolumeClick(); };
    btnExcluirVolume->OnClick = [this](TObject *) { btnExcluirVolumeClick(); };
    grdVolumeProduto = new TDBGrid(editor, volume);
    grdVolumeProduto->SetName(QStringLiteral("grdVolumeProduto"));
    grdVolumeProduto->SetBounds(8, topoVolume + 30, 600, 260);
    // Rows are changed through the two buttons alone, which set or clear the flag and then reload
    // the list.
    grdVolumeProduto->SetReadOnly(true);
    grdVolumeProduto->SetDataSource(dsVolumeProduto);
    grdVolumeProduto->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"), 90);
    grdVolumeProduto->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 440);
}

// True only while the record is being edited or inserted; with no record it is false, so callers
// need no null test of their own.
bool TAbaFaturamentoPaginas::Editando() const
{
    TDataSet *r = Registro();
    return r && (r->State() == dsEdit || r->State() == dsInsert);
}

// Sets the enabled states from the boxes without calling the two reception click handlers. Those
// write to the record, and merely showing a company must not change its data.
void TAbaFaturamentoPaginas::Mostra()
{
    DBCheckBox63Click();
    auto *exige = abas_.Controle<TCheckBox>(QStringLiteral("chkExigeRecpFisRetEstCancelamento"));
    auto *retorno = abas_.Controle<TCheckBox>(QStringLiteral("cxRetornoAutomatico"));
    // The two boxes exclude each other: while one is ticked the other is greyed, and the
    // destination is open only with the automatic return ticked.
    retorno->SetEnabled(!exige->Checked());
    exige->SetEnabled(!retorno->Checked());
    abas_.Aplica(TTipoRegra::HabilitaCor, {QStringLiteral("edtDestinoRecep"), QStringLiteral("btnDestino")}, retorno->Checked());
}

// Ticking this box rules out the automatic return, so that box is greyed and, if it was on,
// switched off in the record. Unticking writes nothing and just makes the other box available
// again.
void TAbaFaturamentoPaginas::chkExigeRecpFisRetEstCancelamentoClick()
{
    auto *exige = abas_.Controle<TCheckBox>(QStringLiteral("chkExigeRecpFisRetEstCancelamento"));
    auto *retorno = abas_.Controle<TCheckBox>(QStringLiteral("cxRetornoAutomatico"));
    retorno->SetEnabled(!exige->Checked());
    if (exige->Checked()) {
        if (retorno->Checked()) {
            TConstrutorAbas::Grava(Registro(), QStringLiteral("REALIZA_RECEPCAO_AUTO"), 0);
            // The write above changes the column. This call adds the consequences of that box
            // being off, which are clearing the destination and greying its edit and button.
            cxRetornoAutomaticoClick();
        }
        TConstrutorAbas::Grava(Registro(), QStringLiteral("CODIGO_DESTINO"), QVariant());
    }
}

// A destination has meaning only with the automatic return on. Switching it off clears code,
// description and id, while switching it on just opens the destination field for input.
void TAbaFaturamentoPaginas::cxRetornoAutomaticoClick()
{
    auto *exige = abas_.Controle<TCheckBox>(QStringLiteral("chkExigeRecpFisRetEstCancelamento"));
    auto *retorno = abas_.Controle<TCheckBox>(QStringLiteral("cxRetornoAutomatico"));
    const bool ligado = retorno->Checked();
    exige->SetEnabled(!ligado);
    if (!ligado) {
        TConstrutorAbas::Grava(Registro(), QStringLiteral("CODIGO_DESTINO"), QVariant());
        TConstrutorAbas::Grava(Registro(), QStringLiteral("DESC_DESTINO_RECEP"), QVariant());
        // Clear acts directly on the field, and a dataset that is in neither edit nor insert state
        // raises an error on that. The test also covers having no record at all.
        if (Editando())
            Registro()->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO"))->Clear();
    }
    abas_.Aplica(TTipoRegra::HabilitaCor, {QStringLiteral("edtDestinoRecep"), QStringLiteral("btnDestino")}, ligado);
}

// Runs the list of FP4 and takes the destination's id from it, then looks up the code that belongs
// to that id. Leaving the list without a choice gives null and keeps the record as it was.
void TAbaFaturamentoPaginas::btnDestinoClick()
{
    TCampoPesquisa *campo = abas_.Pesquisa(QStringLiteral("FP4"));
    const QVariant id = abas_.Servicos().Pesquisa(campo->Spec->SqlPesquisa(Registro()), 3, 2, 3);
    if (id.isNull())
        return;
    TDataSet *reg = Registro();
    TConstrutorAbas::Grava(reg, QStringLiteral("ID_DESTINO_RECEPCAO"), id);
    const QVariant codigo = abas_.Servicos().BuscaValorCampo(QStringLiteral("MIRVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT"),
                                                             QStringLiteral("CODIGO_DESTINO"), QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"),
                                                             id, QString());
    if (!codigo.isNull())
        TConstrutorAbas::Grava(reg, QStringLiteral("CODIGO_DESTINO"), codigo);
    abas_.PesquisaExit(*campo);
}

// Both the ticked box and the right to change must hold before the stock controls open, so a user
// without that right sees them greyed even when the box is ticked. It needs a finished
// constructor, because the panel and the grid are created after this handler is hooked up.
void TAbaFaturamentoPaginas::DBCheckBox63Click()
{
    const bool ligado = abas_.Controle<TCheckBox>(QStringLiteral("DBCheckBox63"))->Checked() && podeAlterar_();
    for (const char *e : {"DBEdit93", "DBEdit94"})
        PintaHabilitado(abas_.Controle<TControl>(QString::fromLatin1(e)), ligado, clMenu);
    for (TControl *c : {static_cast<TControl *>(abas_.Controle<TControl>(QStringLiteral("SpeedButton42"))),
                        static_cast<TControl *>(abas_.Controle<TControl>(QStringLiteral("SpeedButton43"))),
                        static_cast<TControl *>(pnlMarcacao), static_cast<TControl *>(cxGrid1)})
        if (c)
            c->SetEnabled(ligado);
}

// Does nothing unless the import page is the active one, so the query is not run for a page nobody
// sees. Closing before opening forces a fresh read when the data was already loaded.
void TAbaFaturamentoPaginas::AbreGeraSaidaEstoque()
{
    TTabSheet *pagina = abas_.Pagina(kImportacao);
    if (pagina->PageControl()->ActivePage() != pagina)
        return;
    Q_GeraSaidaEstoque->Close();
    Q_GeraSaidaEstoque->Open();
}

void TAbaFaturamentoPaginas::AbreVolumeProduto()
{
    TTabSheet *pagina = abas_.Pagina(kVolume);
    if (pagina->PageControl()->ActivePage() != pagina)
        return;
    Q_VolumeProduto->Close();
    // Both parameters are set on each opening, because btnAdicionaVolumeClick leaves them at a
    // single product and ASSUME 0. Without the reset the list would stay narrowed to that product.
    Q_VolumeProduto->ParamByName(QStringLiteral("PRODUTO"))->SetAsFloat(0);
    Q_VolumeProduto->ParamByName(QStringLiteral("ASSUME"))->SetAsFloat(1);
    Q_VolumeProduto->Open();
}

// Loads the data of the page just entered. The other pages need nothing here, and the query of the
// page that was left stays open until its next reload.
void TAbaFaturamentoPaginas::PaginaAlterada(TTabSheet *pagina)
{
    if (pagina == abas_.Pagina(kImportacao))
        AbreGeraSaidaEstoque();
    else if (pagina == abas_.Pagina(kVolume))
        AbreVolumeProduto();
}

// Walks through the open groups and posts row by row, so AfterPost sends one update for each
// changed group. For flags 1, 0 and null, marking writes the second and third, unmarking writes
// the first and third, and inverting gives 0, 1 and 1.
void TAbaFaturamentoPaginas::Marca(int como)
{
    TFDQuery *q = Q_GeraSaidaEstoque;
    if (!q->Active())
        return;
    for (q->First(); !q->Eof(); q->Next()) {
        TField *f = q->FieldByName(QStringLiteral("BAIXA_ESTOQUE_IMPORTACAO_NOTA"));
        const bool marcado = !f->IsNull() && f->AsInteger() == 1;
        const int novo = como < 0 ? (marcado ? 0 : 1) : como;
        // Skips rows that already hold the wanted value, to spare needless updates. A null counts
        // as unmarked but is not skipped, so unmarking turns it into a real 0. Inverting changes
        // each row and thus skips none.
        if (como >= 0 && (marcado ? 1 : 0) == novo && !f->IsNull())
            continue;
        q->Edit();
        f->SetAsInteger(novo);
        q->Post();
    }
    q->First();
}

// Adding a product means setting its flag, not inserting a row. The query is narrowed to the
// chosen product, the flag goes to 1, and AbreVolumeProduto then brings back the full list.
void TAbaFaturamentoPaginas::btnAdicionaVolumeClick()
{
    const QVariant produto = abas_.Servicos().Pesquisa(QStringLiteral("SELECT SEQUENCIAL_PRODUTO Produto, CODIGO_PRODUTO Código,"
                                                                      " DESCRICAO Descrição\n"
                                                                      "  FROM MIRVO_VEN.PRODUTO\n WHERE ASSUME_VOLUME_NOTA = 0"),
                                                       1, 1, 2);
    if (produto.isNull())
        return;
    Q_VolumeProduto->Close();
    Q_VolumeProduto->ParamByName(QStringLiteral("PRODUTO"))->SetAsFloat(produto.toDouble());
    Q_VolumeProduto->ParamByName(QStringLiteral("ASSUME"))->SetAsFloat(0);
    Q_VolumeProduto->Open();
    // The product can have been flagged elsewhere since the list was shown. The narrowed query is
    // then empty, there is nothing to edit, and the reload below shows it as already included.
    if (!Q_VolumeProduto->IsEmpty()) {
        Q_VolumeProduto->Edit();
        Q_VolumeProduto->FieldByName(QStringLiteral("ASSUME_VOLUME_NOTA"))->SetAsInteger(1);
        Q_VolumeProduto->Post();
    }
    AbreVolumeProduto();
}

// Takes the current product off the list by setting its flag to 0; the product itself is not
// deleted. The row would stay visible in the open query, so the list is read again at the end.
void TAbaFaturamentoPaginas::btnExcluirVolumeClick()
{
    if (!Q_VolumeProduto->Active() || Q_VolumeProduto->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o registro?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    Q_VolumeProduto->Edit();
    Q_VolumeProduto->FieldByName(QStringLiteral("ASSUME_VOLUME_NOTA"))->SetAsInteger(0);
    Q_VolumeProduto->Post();
    AbreVolumeProduto();
}
