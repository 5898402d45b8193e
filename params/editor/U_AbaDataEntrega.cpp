/*
 * Maintains a company's delivery-date rules by weekday: one general table and optional exceptions
 * by sales region or by product line. A tab strip selects the table, and one shared grid shows its
 * rows; sequencias_ holds the key behind each tab in the same order, with 0 for the general table.
 * CarregaAbasDataEntrega rebuilds tabs and keys together and then calls AbaAlterada, which reopens
 * the schedule query for the selected key. Grid edits go to the database as soon as a row is
 * posted, while creating, copying and deleting tables goes through Executa. The record's
 * validation flag decides whether the whole area is active.
 */
#include "U_AbaDataEntrega.h"

#include <U_Conversoes.h>
#include <U_Global_Library.h>

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/dialogs.h>

#include <algorithm>

namespace {

const QString kEmpresa = QStringLiteral("CODIGO_EMPRESA");
const QString kValidar = QStringLiteral("VALIDAR_DATA_ENTREGA_PEDIDO");
const QString kMascaraHora = QStringLiteral("!90:00;1;_");

// The edit mask shows unfilled positions as underscores; they count as zeros, so "_8:3_" is read
// as "08:30".
QString SemBrancos(QString texto)
{
    return texto.replace(QLatin1Char('_'), QLatin1Char('0'));
}

}  // namespace

// The record and the permission come as callbacks and are asked again at each use, so a change of
// record or of rights takes effect without rebuilding the page.
TAbaDataEntrega::TAbaDataEntrega(TForm *editor, TConstrutorAbas &abas, TWinControl *pagina, int topo,
                                 std::function<TDataSet *()> registro, std::function<bool()> podeAlterar)
    : editor_(editor), abas_(abas), registro_(std::move(registro)), podeAlterar_(std::move(podeAlterar))
{
    Q_TabelaHorariosDataEntrega = new TFDQuery(editor);
    Q_TabelaHorariosDataEntrega->setObjectName(QStringLiteral("Q_TabelaHorariosDataEntrega"));
    Q_TabelaHorariosDataEntrega->SetConnection(ConexaoModulo());
    // The two parameters select one table. Both zero gives the rows with neither region nor line;
    // REGIAO = 7 with LINHA = 0 gives the rows of region 7, provided that region still exists.
    // AbaAlterada sets at most one of them to a non-zero value.
    Q_TabelaHorariosDataEntrega->SetSQL({
        QStringLiteral("SELECT T.ID_PARAMETROS_DT_ENTREGA_PED, T.CODIGO_EMPRESA, T.DIA_SEMANA,"),
        QStringLiteral("       CASE T.DIA_SEMANA WHEN 1 THEN 'Domingo' WHEN 2 THEN 'Segunda-Feira' WHEN 3 THEN 'Terça-Feira'"),
        QStringLiteral("            WHEN 4 THEN 'Quarta-Feira' WHEN 5 THEN 'Quinta-Feira' WHEN 6 THEN 'Sexta-Feira'"),
        QStringLiteral("            WHEN 7 THEN 'Sábado' END DESCRICAO_SEMANA,"),
        QStringLiteral("       T.ATE_HORARIO, SUBSTR(MIRVO.CONVERTE_NUMERO_EM_HORAS(T.ATE_HORARIO), 1, 5) DESC_ATE_HORARIO,"),
        QStringLiteral("       T.ATE_NUMERO_DIAS,"),
        QStringLiteral("       T.APOS_HORARIO, SUBSTR(MIRVO.CONVERTE_NUMERO_EM_HORAS(T.APOS_HORARIO), 1, 5) DESC_APOS_HORARIO,"),
        QStringLiteral("       T.APOS_NUMERO_DIAS, T.SEQUENCIAL_REGIAO_VENDA, T.SEQUENCIAL_LINHA"),
        QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED T"),
        QStringLiteral(" WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND ((:REGIAO = 0 AND :LINHA = 0 AND T.SEQUENCIAL_REGIAO_VENDA IS NULL AND T.SEQUENCIAL_LINHA IS NULL)"),
        QStringLiteral("     OR (:REGIAO <> 0 AND T.SEQUENCIAL_LINHA IS NULL AND T.SEQUENCIAL_REGIAO_VENDA = :REGIAO"),
        QStringLiteral("         AND EXISTS (SELECT 1 FROM MIRVO_FIN.REGIAO_VENDA R WHERE R.SEQUENCIAL_REGIAO_VENDA = T.SEQUENCIAL_REGIAO_VENDA))"),
        QStringLiteral("     OR (:LINHA <> 0 AND T.SEQUENCIAL_REGIAO_VENDA IS NULL AND T.SEQUENCIAL_LINHA = :LINHA"),
        QStringLiteral("         AND EXISTS (SELECT 1 FROM MIRVO_VEN.LINHA L WHERE L.SEQUENCIAL_LINHA = T.SEQUENCIAL_LINHA)))"),
        QStringLiteral(" ORDER BY T.DIA_SEMANA")});
    // Posted rows stay in the local cache until AfterPost applies them, which lets the updates be
    // built for the named table although the select also has computed columns.
    Q_TabelaHorariosDataEntrega->SetCachedUpdates(true);
    Q_TabelaHorariosDataEntrega->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED"));
    Q_TabelaHorariosDataEntrega->SetKeyFields(QStringLiteral("ID_PARAMETROS_DT_ENTREGA_PED"));
    // These columns are computed in the select and do not exist in the table, so they are kept out
    // of the generated updates.
    for (const char *c : {"DESCRICAO_SEMANA", "DESC_ATE_HORARIO", "DESC_APOS_HORARIO"})
        Q_TabelaHorariosDataEntrega->SetProviderFlags(QString::fromLatin1(c), {});
    Q_TabelaHorariosDataEntrega->AfterOpen = [](TDataSet *ds) {
        // The masks are set after opening, when the fields of the result exist.
        for (const char *c : {"DESC_ATE_HORARIO", "DESC_APOS_HORARIO"})
            ds->FieldByName(QString::fromLatin1(c))->SetEditMask(kMascaraHora);
    };
    // The after-hour columns always follow the until-hour columns of the row.
    Q_TabelaHorariosDataEntrega->BeforePost = [](TDataSet *ds) {
        // The hour typed as text is the source for both numeric hour columns, so it is converted
        // here, before the row is stored.
        TField *ate = ds->FieldByName(QStringLiteral("DESC_ATE_HORARIO"));
        const QString texto = SemBrancos(ate->AsString().trimmed());
        // Hours are stored as a fraction of a day: 17:00 becomes 17 / 24, about 0.7083, the same
        // scale as the rows inserted by AtivarClick. An empty text is stored as 0.
        const double fracao = texto.isEmpty() ? 0.0 : HoraParaFracaoDia(texto);
        ds->FieldByName(QStringLiteral("ATE_HORARIO"))->SetValue(fracao);
        // The visible text is copied as well, so the grid shows the new hour without reopening the
        // query.
        ds->FieldByName(QStringLiteral("DESC_APOS_HORARIO"))->SetValue(ate->Value());
        ds->FieldByName(QStringLiteral("APOS_HORARIO"))->SetValue(fracao);
        // An order after the limit gets one day more: 2 days until the hour gives 3 days after it.
        // A value typed into an after-hour column is therefore replaced when the row is posted.
        ds->FieldByName(QStringLiteral("APOS_NUMERO_DIAS"))->SetValue(ds->FieldByName(QStringLiteral("ATE_NUMERO_DIAS"))->AsFloat() + 1);
    };
    Q_TabelaHorariosDataEntrega->AfterPost = [](TDataSet *ds) {
        auto *q = static_cast<TFDQuery *>(ds);
        // ApplyUpdates writes the cached row to the database, and CommitUpdates then clears the
        // change log, so the same change is not sent again at the next post.
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    dsTabelaHorariosDataEntrega = new TDataSource(editor);
    dsTabelaHorariosDataEntrega->SetDataSet(Q_TabelaHorariosDataEntrega);

    // Index 0 is "Geral"; regions, then lines, each numbered from 1 in name order.
    Q_DescricaoAbaDataEntrega = new TFDQuery(editor);
    Q_DescricaoAbaDataEntrega->setObjectName(QStringLiteral("Q_DescricaoAbaDataEntrega"));
    Q_DescricaoAbaDataEntrega->SetConnection(ConexaoModulo());
    // Only regions and lines that already have rows for this company get a tab. Sorting by index
    // and then by kind puts "Geral" first; the remaining tabs are normally of one kind, since
    // HabilitaFormaExcecao locks the choice while exceptions exist.
    Q_DescricaoAbaDataEntrega->SetSQL({
        QStringLiteral("SELECT 0 INDICE, 0 SEQUENCIA, 'Geral' DESCRICAO, 0 ORDEM"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY R.NOME), R.SEQUENCIAL_REGIAO_VENDA, R.NOME, 1"),
        QStringLiteral("  FROM MIRVO_FIN.REGIAO_VENDA R"),
        QStringLiteral(" WHERE EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED T"),
        QStringLiteral("                WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND T.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA)"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY L.DESCRICAO), L.SEQUENCIAL_LINHA, L.DESCRICAO, 2"),
        QStringLiteral("  FROM MIRVO_VEN.LINHA L"),
        QStringLiteral(" WHERE EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED T"),
        QStringLiteral("                WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND T.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA)"),
        QStringLiteral(" ORDER BY 1, 4")});

    btAdicionaExcecaoDataEntrega = new TSpeedButton(editor, pagina);
    btAdicionaExcecaoDataEntrega->SetName(QStringLiteral("btAdicionaExcecaoDataEntrega"));
    btAdicionaExcecaoDataEntrega->SetCaption(QStringLiteral("A&diciona Exceções"));
    btAdicionaExcecaoDataEntrega->SetBounds(8, topo, 130, 24);
    btAdicionaExcecaoDataEntrega->OnClick = [this](TObject *) { AdicionaExcecao(); };
    btExcluiExcecaoDataEntrega = new TSpeedButton(editor, pagina);
    btExcluiExcecaoDataEntrega->SetName(QStringLiteral("btExcluiExcecaoDataEntrega"));
    btExcluiExcecaoDataEntrega->SetCaption(QStringLiteral("E&xclui Exceção"));
    btExcluiExcecaoDataEntrega->SetBounds(142, topo, 130, 24);
    btExcluiExcecaoDataEntrega->OnClick = [this](TObject *) { ExcluiExcecao(); };

    tsAbasDataEntrega = new TPageControl(editor, pagina);
    tsAbasDataEntrega->SetName(QStringLiteral("tsAbasDataEntrega"));
    // A page that has no width yet counts as 720, which gives 696. A page of 300 would leave 276,
    // so the minimum of 400 applies.
    const int largura = std::max(400, (pagina->Width() > 0 ? pagina->Width() : 720) - 24);
    // The strip is just high enough for the tabs. The pages stay empty, and the shared grid starts
    // directly below, at topo + 58.
    tsAbasDataEntrega->SetBounds(8, topo + 30, largura, 28);
    tsAbasDataEntrega->OnChange = [this](TObject *) { AbaAlterada(); };

    grdDataEntrega = new TDBGrid(editor, pagina);
    grdDataEntrega->SetName(QStringLiteral("grdDataEntrega"));
    grdDataEntrega->SetBounds(8, topo + 58, largura, 190);
    grdDataEntrega->SetDataSource(dsTabelaHorariosDataEntrega);
    // Leaving a cell posts the row, which runs BeforePost and AfterPost, so an edit is stored
    // without a separate save step.
    grdDataEntrega->SetPostOnCellExit(true);
    grdDataEntrega->AddColumn(QStringLiteral("DESCRICAO_SEMANA"), QStringLiteral("Dia Semana"), 100)->SetReadOnly(true);
    const QStringList colunas{QStringLiteral("DESC_ATE_HORARIO"), QStringLiteral("ATE_NUMERO_DIAS"), QStringLiteral("DESC_APOS_HORARIO"),
                              QStringLiteral("APOS_NUMERO_DIAS")};
    const QStringList titulos{QStringLiteral("Até Horário"), QStringLiteral("Data Entrega Maior ou  Igual Data Emissão mais 'n' dias"),
                              QStringLiteral("Após Horário"), QStringLiteral("Data Entrega Maior ou Igual Data Emissão mais 'n' dias")};
    // Wide enough for every title to show whole; a grid narrower than its columns scrolls sideways.
    const int larguras[] = {90, 360, 90, 360};
    for (int i = 0; i < colunas.size(); ++i) {
        TColumn *c = grdDataEntrega->AddColumn(colunas[i], titulos[i], larguras[i]);
        c->SetColor(clInfoBk);
        // Matches both day-count columns, which are shown without decimals.
        if (colunas[i].endsWith(QLatin1String("NUMERO_DIAS")))
            c->SetDisplayFormat(QStringLiteral("0"));
    }
    grdDataEntrega->OnValidateCell = [](TColumn *coluna, int, QString &texto, bool &erro, QString &mensagem) {
        // The underscore in the prefix matters: it selects the two hour columns and leaves out
        // DESCRICAO_SEMANA and the day counts.
        if (!coluna->FieldName().startsWith(QLatin1String("DESC_")))
            return;
        // Checked with the blanks filled by zeros, the same text that BeforePost will convert.
        if (!HoraValida(SemBrancos(texto))) {
            erro = true;
            mensagem = QStringLiteral("Atenção! Hora Inválida. Por favor verifique.");
        }
    };
}

// Without a record or a company code the result is a null value. Bound as a parameter, it matches
// no row, because an SQL comparison with NULL is not true.
QVariant TAbaDataEntrega::Empresa() const
{
    TDataSet *reg = registro_();
    const QVariant v = reg ? reg->FieldByName(kEmpresa)->Value() : QVariant();
    return v.isNull() ? QVariant() : QVariant(v.toDouble());
}

// "R" means exceptions by region; another value, or no record, means by line.
bool TAbaDataEntrega::PorRegiao() const
{
    TDataSet *reg = registro_();
    return reg && reg->FieldByName(QStringLiteral("TIPO_VALIDACAO_DATA_ENTREGA"))->AsString() == QLatin1String("R");
}

// The company is bound in each statement, so the SQL must contain :CODIGO_EMPRESA. Region and line
// are bound only where the text names them, which lets callers pass 0 for a parameter their
// statement does not have.
void TAbaDataEntrega::Executa(const QString &sql, double regiao, double linha)
{
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({sql});
    q.ParamByName(kEmpresa)->SetValue(Empresa());
    if (TParam *p = q.Params().FindParam(QStringLiteral("REGIAO")))
        p->SetAsFloat(regiao);
    if (TParam *p = q.Params().FindParam(QStringLiteral("LINHA")))
        p->SetAsFloat(linha);
    q.ExecSQL();
}

double TAbaDataEntrega::SequenciaSelecionada() const
{
    const int i = tsAbasDataEntrega->ActivePageIndex();
    // With no tab selected the index is outside the list and the result is 0, the same as for the
    // general table.
    return i >= 0 && i < int(sequencias_.size()) ? sequencias_[std::size_t(i)] : 0.0;
}

void TAbaDataEntrega::HabilitaFormaExcecao()
{
    // The kind of exception can be changed only while "Geral" is the single tab. Switching it with
    // exceptions present would make AbaAlterada look up a region's key as a line, or the reverse.
    if (auto *rg = abas_.Controle<TControl>(QStringLiteral("rgTipoValidacaoDataEntrega")))
        rg->SetEnabled(tsAbasDataEntrega->PageCount() == 1 && podeAlterar_());
}

void TAbaDataEntrega::HabilitaValidacaoDataEntrega()
{
    TDataSet *reg = registro_();
    // A null flag counts as off, and the state is tested before the fields are read.
    const bool ativo = reg && reg->Active() && !reg->FieldByName(kValidar)->IsNull() && reg->FieldByName(kValidar)->AsInteger() == 1;
    const bool escreve = ativo && podeAlterar_();
    btAdicionaExcecaoDataEntrega->SetEnabled(escreve);
    btExcluiExcecaoDataEntrega->SetEnabled(escreve);
    // The tabs depend on the flag alone, so a user without write permission can still look through
    // the tables.
    tsAbasDataEntrega->SetEnabled(ativo);
    if (!ativo) {
        // Closing both queries empties the grid; the tabs themselves are left in place here.
        Q_TabelaHorariosDataEntrega->Close();
        Q_DescricaoAbaDataEntrega->Close();
        return;
    }
    CarregaAbasDataEntrega(0);
}

void TAbaDataEntrega::CarregaAbasDataEntrega(double sequencia)
{
    // The query is closed first, so that opening it again runs it with the current company and
    // finds tables just added or deleted.
    Q_DescricaoAbaDataEntrega->Close();
    Q_DescricaoAbaDataEntrega->ParamByName(kEmpresa)->SetValue(Empresa());
    Q_DescricaoAbaDataEntrega->Open();
    // Deleting a page also takes it out of the control, which lowers PageCount and ends the loop.
    // Going from the last page backwards leaves the other indexes unchanged.
    while (tsAbasDataEntrega->PageCount() > 0)
        delete tsAbasDataEntrega->Pages(tsAbasDataEntrega->PageCount() - 1);
    sequencias_.clear();
    int selecionada = 0;
    for (Q_DescricaoAbaDataEntrega->First(); !Q_DescricaoAbaDataEntrega->Eof(); Q_DescricaoAbaDataEntrega->Next()) {
        auto *aba = new TTabSheet(tsAbasDataEntrega, tsAbasDataEntrega);
        aba->SetPageControl(tsAbasDataEntrega);
        aba->SetCaption(Q_DescricaoAbaDataEntrega->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
        const double s = Q_DescricaoAbaDataEntrega->FieldByName(QStringLiteral("SEQUENCIA"))->AsFloat();
        // The size before push_back is the index of the tab just created. A key that is not found
        // leaves 0, so "Geral" is selected.
        if (s == sequencia)
            selecionada = int(sequencias_.size());
        sequencias_.push_back(s);
    }
    tsAbasDataEntrega->SetActivePageIndex(selecionada);
    // Called directly, so the grid is loaded even if setting the index raises no change event.
    AbaAlterada();
}

void TAbaDataEntrega::AbaAlterada()
{
    const double sequencia = SequenciaSelecionada();
    const bool regiao = PorRegiao();
    Q_TabelaHorariosDataEntrega->Close();
    Q_TabelaHorariosDataEntrega->ParamByName(kEmpresa)->SetValue(Empresa());
    // With key 7 selected, region mode sends REGIAO = 7 and LINHA = 0, and line mode the reverse.
    // "Geral" has key 0 and so sends zero for both in either mode.
    Q_TabelaHorariosDataEntrega->ParamByName(QStringLiteral("REGIAO"))->SetAsFloat(regiao ? sequencia : 0.0);
    Q_TabelaHorariosDataEntrega->ParamByName(QStringLiteral("LINHA"))->SetAsFloat(regiao ? 0.0 : sequencia);
    Q_TabelaHorariosDataEntrega->Open();
    const bool escreve = podeAlterar_();
    btAdicionaExcecaoDataEntrega->SetEnabled(escreve);
    // The general table has key 0, so it cannot be deleted as an exception.
    btExcluiExcecaoDataEntrega->SetEnabled(escreve && sequencia > 0);
}

void TAbaDataEntrega::AtivarClick()
{
    // Ignores the click caused by putting the box back below, and changes made while the form is
    // not visible, such as those of loading a record; otherwise they could create or delete
    // tables.
    if (revertendo_ || !editor_->Visible())
        return;
    auto *cb = abas_.Controle<TCheckBox>(QStringLiteral("cbValidarDataEntrega"));
    if (cb->Checked()) {
        // The general table: Sunday to Friday until 17:00 (1 day, after it 2), Saturday until
        // 11:00 (2 days, after it 3); created once.
        Executa(QStringLiteral("DO $$\nBEGIN\n"
                               "  IF NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED\n"
                               "                  WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                               "                    AND SEQUENCIAL_REGIAO_VENDA IS NULL AND SEQUENCIAL_LINHA IS NULL) THEN\n"
                               "    INSERT INTO MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED\n"
                               "           (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA, ATE_HORARIO, ATE_NUMERO_DIAS,\n"
                               "            APOS_HORARIO, APOS_NUMERO_DIAS)\n"
                               "    SELECT nextval('MIRVO_VEN.SQ_PARAMETROS_DT_ENTREGA_PED'), :CODIGO_EMPRESA, D,\n"
                               "           CASE WHEN D = 7 THEN 11 ELSE 17 END / 24.0, CASE WHEN D = 7 THEN 2 ELSE 1 END,\n"
                               "           CASE WHEN D = 7 THEN 11 ELSE 17 END / 24.0, CASE WHEN D = 7 THEN 3 ELSE 2 END\n"
                               "      FROM generate_series(1, 7) D\n"
                               "     ORDER BY D;\n"
                               "  END IF;\n"
                               "END $$"),
                0, 0);
        // Comes after the insert, so that the reload finds the general rows just created.
        HabilitaValidacaoDataEntrega();
    } else if (Q_TabelaHorariosDataEntrega->Active() && !Q_TabelaHorariosDataEntrega->IsEmpty()) {
        if (MessageDlg(QStringLiteral("Atenção! Está operação irá excluir toda a parametrização de Data Entrega. Deseja continuar?"),
                       mtWarning, mbYesNo, 0) == mrYes) {
            // The company is the only condition, so the general table and its exceptions go
            // together.
            Executa(QStringLiteral("DELETE FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"), 0, 0);
            HabilitaValidacaoDataEntrega();
            // HabilitaValidacaoDataEntrega leaves the tabs standing when the flag is off, so they
            // are removed here, and the list of keys is cleared to match.
            while (tsAbasDataEntrega->PageCount() > 0)
                delete tsAbasDataEntrega->Pages(tsAbasDataEntrega->PageCount() - 1);
            sequencias_.clear();
        } else {
            // Only the box goes back; the record's other unsaved edits stay.
            revertendo_ = true;
            try {
                // Writing the field can tick the box and call this method again; revertendo_ makes
                // that inner call return at once. The catch resets it, since a flag left set would
                // block later clicks.
                TConstrutorAbas::Grava(registro_(), kValidar, 1);
            } catch (...) {
                revertendo_ = false;
                throw;
            }
            revertendo_ = false;
        }
    }
    // Runs last, because it depends on the number of tabs left by the branches above.
    HabilitaFormaExcecao();
}

void TAbaDataEntrega::AdicionaExcecao()
{
    // The button's state carries the permission, so a call from elsewhere is held to the same
    // rule.
    if (!btAdicionaExcecaoDataEntrega->Enabled())
        return;
    TDataSet *reg = registro_();
    // The exception table belongs to the company's record, whose checks run first.
    if (reg->State() == dsEdit || reg->State() == dsInsert)
        reg->Post();
    // The Post above ends editing, so the record is put back into edit mode; if Post raises an
    // error, no exception table is created.
    reg->Edit();
    // The lookup takes finished SQL text, so the code is written in. Format 'f' without decimals
    // keeps 12345678 as digits, where the default format would give an exponent.
    const QString empresa = Empresa().isNull() ? QStringLiteral("NULL") : QString::number(Empresa().toDouble(), 'f', 0);
    // Zero means not chosen. The insert turns it into NULL, so region 7 is stored with an empty
    // line column, the form in which the schedule query looks for it.
    double regiao = 0, linha = 0;
    if (PorRegiao()) {
        // Regions that already have a table are left out of the list, so a second set of rows is
        // not offered for the same region.
        const QVariant r = abas_.Servicos().Pesquisa(
            QStringLiteral("SELECT R.SEQUENCIAL_REGIAO_VENDA Código, R.NOME Descrição\n"
                           "  FROM MIRVO_FIN.REGIAO_VENDA R\n"
                           " WHERE R.CODIGO_EMPRESA = %1\n"
                           "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED T\n"
                           "                    WHERE T.CODIGO_EMPRESA = %1 AND T.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA)\n"
                           " ORDER BY R.NOME")
                .arg(empresa),
            1, 2, 2);
        if (r.isNull())
            return HabilitaFormaExcecao();
        regiao = r.toDouble();
    } else {
        const QVariant c = abas_.Servicos().Pesquisa(
            QStringLiteral("SELECT L.CODIGO_LINHA Código, L.DESCRICAO Descrição\n"
                           "  FROM MIRVO_VEN.LINHA L\n"
                           " WHERE NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED T\n"
                           "                    WHERE T.CODIGO_EMPRESA = %1 AND T.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA)\n"
                           " ORDER BY L.DESCRICAO")
                .arg(empresa),
            1, 2, 2);
        if (c.isNull())
            return HabilitaFormaExcecao();
        // The list returns CODIGO_LINHA, but the table refers to lines by SEQUENCIAL_LINHA, so the
        // chosen code is translated first. If nothing is found, no table is created.
        const QVariant s = abas_.Servicos().BuscaValorCampo(QStringLiteral("MIRVO_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                                            QStringLiteral("CODIGO_LINHA"), c, QString());
        if (s.isNull())
            return HabilitaFormaExcecao();
        linha = s.toDouble();
    }
    // The new table starts as a copy of the general one.
    Executa(QStringLiteral("INSERT INTO MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED\n"
                           "       (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA, ATE_HORARIO, ATE_NUMERO_DIAS,\n"
                           "        APOS_HORARIO, APOS_NUMERO_DIAS, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_LINHA)\n"
                           "SELECT nextval('MIRVO_VEN.SQ_PARAMETROS_DT_ENTREGA_PED'), G.CODIGO_EMPRESA, G.DIA_SEMANA, G.ATE_HORARIO,\n"
                           "       G.ATE_NUMERO_DIAS, G.APOS_HORARIO, G.APOS_NUMERO_DIAS, NULLIF(:REGIAO, 0), NULLIF(:LINHA, 0)\n"
                           "  FROM (SELECT * FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED\n"
                           "         WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                           "           AND SEQUENCIAL_REGIAO_VENDA IS NULL AND SEQUENCIAL_LINHA IS NULL\n"
                           "         ORDER BY DIA_SEMANA) G"),
            regiao, linha);
    // Exactly one of the two keys has been chosen at this point; passing it on opens the new
    // table's tab right after the reload.
    CarregaAbasDataEntrega(regiao != 0 ? regiao : linha);
    HabilitaFormaExcecao();
}

void TAbaDataEntrega::ExcluiExcecao()
{
    const int i = tsAbasDataEntrega->ActivePageIndex();
    const QString texto = i >= 0 ? tsAbasDataEntrega->Pages(i)->Caption() : QString();
    // The question comes first, and the remaining conditions then require a selected exception
    // with loaded rows. Answering yes on "Geral" deletes nothing.
    if (MessageDlg(QStringLiteral("Deseja excluir a Exceção por Região Venda (") + texto + QStringLiteral(")?"), mtConfirmation,
                   mbYesNo, 0) == mrYes
        && SequenciaSelecionada() > 0 && Q_TabelaHorariosDataEntrega->Active() && !Q_TabelaHorariosDataEntrega->IsEmpty()) {
        // The key is taken from the loaded rows, so what is deleted is the table shown in the
        // grid.
        if (PorRegiao())
            Executa(QStringLiteral("DELETE FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED\n"
                                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_REGIAO_VENDA = :REGIAO"),
                    Q_TabelaHorariosDataEntrega->FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->AsFloat(), 0);
        else
            Executa(QStringLiteral("DELETE FROM MIRVO_VEN.PARAMETROS_DT_ENTREGA_PED\n"
                                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_LINHA = :LINHA"),
                    0, Q_TabelaHorariosDataEntrega->FieldByName(QStringLiteral("SEQUENCIAL_LINHA"))->AsFloat());
        // The deleted table's tab no longer exists, so the selection returns to "Geral".
        CarregaAbasDataEntrega(0);
    }
    // Once the last exception is gone, this releases the choice between region and line again for
    // a user who may write.
    HabilitaFormaExcecao();
}
