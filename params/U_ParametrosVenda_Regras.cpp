// The save rules of a parameter row (before post), in order: derived columns, checks against
// the row itself and the database, and, at two places, the database jobs the row switches on.
// The first refusal is shown and the post aborted silently; the row stays in edit with what the
// rules already filled.
#include "U_ParametrosVenda.h"

#include <U_Conversoes.h>
#include <U_Global_Library.h>
#include <U_MIRVO7.h>

#include <C_RegrasGravacao.h>

#include <core/exceptions.h>
#include <core/formatsettings.h>
#include <core/formatting.h>
#include <db/field.h>
#include <ui/application.h>
#include <ui/dbvgrid.h>
#include <ui/dialogs.h>
#include <ui/services.h>
#include <ui/stdctrls.h>

#include <QDate>

#include <cmath>
#include <memory>
#include <optional>

using namespace regras;

namespace {

// Kept apart from the list of Safe Trace text columns because IntegracaoSafeTrace tests it as a
// number (above 0), while the other columns are only tested for being blank.
const QString kAutoTextoSafeTrace = QStringLiteral("ID_AUTO_TEXTO_SAFE_TRACE");

}   // namespace

// One instance serves a whole run of the rules. The rules hand results to each other in two ways:
// through the row, where one fills a column that a later one reads, and through the two private
// members at the end. A rule answers with Passa() or with a refusal, and a refusal tests true,
// which is what the "if (auto r = ...) return r;" lines rely on.
class TF_ParametrosVenda::RegrasDaLinha {
public:
    // Takes the screen and its main dataset as plain pointers and owns neither, so a list of rules
    // built on this object must not be run after the screen is gone.
    explicit RegrasDaLinha(TF_ParametrosVenda *tela) : t(tela), m(tela->MainTable) {}

    TF_ParametrosVenda *t;
    TFDQuery *m;

    // ---- the row ----------------------------------------------------------------------------
    TField *Campo(const QString &nome) const { return m->FieldByName(nome); }
    bool Existe(const QString &nome) const { return m->FindField(nome) != nullptr; }
    // A column the dataset does not have reads the same as a null one, because the empty QVariant
    // also answers true to isNull(). A rule on such a column therefore behaves as if nothing was
    // filled in.
    QVariant V(const QString &nome) const
    {
        TField *f = m->FindField(nome);
        return f ? f->Value() : QVariant();
    }
    // A null number reads 0, a null text "".
    double N(const QString &nome) const
    {
        // A missing column also reads 0, so a caller cannot tell missing, null and a stored 0
        // apart here. Rules that care about the difference test V(...).isNull() or Vazio instead.
        TField *f = m->FindField(nome);
        if (!f || f->IsNull())
            return 0;
        // Qt's own conversion comes first; text it cannot read as a number, such as "12,5" with a
        // decimal comma, falls through to VariantParaNumero.
        bool ok = false;
        const double d = f->Value().toDouble(&ok);
        return ok ? d : VariantParaNumero(f->Value());
    }
    QString S(const QString &nome) const
    {
        TField *f = m->FindField(nome);
        return f ? f->AsString() : QString();
    }
    // Works on the text of the column, so spaces alone count as empty but a stored 0 does not: its
    // text is "0". Rules that must refuse 0 as well compare N(...) with 0.
    bool Vazio(const QString &nome) const { return S(nome).trimmed().isEmpty(); }
    // A column absent from the dataset is skipped without a word, so a misspelled name here shows
    // no error and simply leaves nothing written. An empty QVariant is the way the rules clear a
    // column.
    void Poe(const QString &nome, const QVariant &valor)
    {
        if (TField *f = m->FindField(nome))
            f->SetValue(valor);
    }
    bool Novo() const { return m->State() == dsInsert; }
    // The value the column had before the current edit, which the category rule compares with the
    // present one to see whether the user changed it.
    QVariant Guardado(const QString &nome) const
    {
        TField *f = m->FindField(nome);
        return f ? f->OldValue() : QVariant();
    }
    double Empresa() const { return N(QStringLiteral("CODIGO_EMPRESA")); }
    QString EmpresaTexto() const { return FloatToStr(Empresa()); }

    // ---- the editor -------------------------------------------------------------------------
    TComponent *Componente(const QString &nome) const
    {
        // Gives null both when the editor form is not open and when it has no component of that
        // name. The helpers built on this one inherit that, so a rule may name a control without
        // first asking whether the editor exists.
        return F_ParametrosVendaDetalhe ? F_ParametrosVendaDetalhe->FindComponent(nome) : nullptr;
    }
    QString TextoControle(const QString &nome) const
    {
        // Without the control the answer is an empty text, the same as for an empty box;
        // TipoDeCadastro checks that the component exists before it trusts an empty answer.
        if (auto *c = dynamic_cast<TControl *>(Componente(nome)))
            return c->Text();
        return QString();
    }
    TDataSet *QueryEditor(const QString &nome) const
    {
        if (!F_ParametrosVendaDetalhe)
            return nullptr;
        // The name is first looked up among the form's objects and only then among its components.
        // A match of another type casts to null in the first step and lets the second one try.
        if (auto *ds = dynamic_cast<TDataSet *>(F_ParametrosVendaDetalhe->FindObject(nome)))
            return ds;
        return dynamic_cast<TDataSet *>(Componente(nome));
    }
    IParametrosVendaDetalhe *Editor() const
    {
        // A cast across to the interface: it gives null if the editor is closed or does not
        // implement it, so callers test the result before use.
        return dynamic_cast<IParametrosVendaDetalhe *>(F_ParametrosVendaDetalhe);
    }
    int PlanoContasUnificado() const
    {
        // The open editor's value wins over the stored setting; the configuration is read only
        // when there is no editor to ask.
        if (IParametrosVendaDetalhe *e = Editor())
            return e->plano_contas_unificado();
        return int(VariantParaNumero(ValorConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO"))));
    }
    bool TemFoco(const QString &nome) const
    {
        // Some rules use this to stay silent when the user is still in the box concerned. The test
        // on c also covers a closed editor, since Componente gives null then, so the form pointer
        // is not touched.
        TComponent *c = Componente(nome);
        return c && F_ParametrosVendaDetalhe->ActiveControl() == c;
    }
    // Focus X: only when it can take the focus (its tab is showing).
    void Foca(const QString &nome)
    {
        // Does nothing for a control on a hidden tab, because CanFocus is false there. Use
        // MostraAbaEFoca when the tab may not be the one showing.
        auto *c = dynamic_cast<TWinControl *>(Componente(nome));
        if (c && c->CanFocus())
            F_ParametrosVendaDetalhe->FocusControl(c);
    }
    // Show the tabs that hold X, then focus it.
    void MostraAbaEFoca(const QString &nome)
    {
        auto *c = dynamic_cast<TWinControl *>(Componente(nome));
        if (!c)
            return;
        // Collected from the control outwards but prepended, so the list runs from the outermost
        // tab to the innermost. For a box on tab B, itself inside tab A, it holds A, B, and the
        // pages open in that order before the focus is tried.
        QList<TTabSheet *> abas;
        for (TWinControl *p = c->Parent(); p; p = p->Parent())
            if (auto *aba = dynamic_cast<TTabSheet *>(p))
                abas.prepend(aba);
        for (TTabSheet *aba : abas)
            if (aba->PageControl())
                aba->PageControl()->SetActivePage(aba);
        Foca(nome);
    }
    // The billing tab, then its grid focused on the row of the column.
    void MostraAbaFaturamentoEFoca(const QString &grade, const QString &coluna)
    {
        // The page is picked by position: index 3 is the fourth page of PageControl1. Reordering
        // or inserting pages before it means this number has to change too.
        if (auto *paginas = dynamic_cast<TPageControl *>(Componente(QStringLiteral("PageControl1"))))
            paginas->SetActivePageIndex(3);
        // Focuses the grid row bound to the column; if the grid is missing, is of another type or
        // has no such row, the plain focus by name is tried instead.
        if (auto *g = dynamic_cast<TcxDBVerticalGrid *>(Componente(grade)); g && g->RowByFieldName(coluna))
            g->FocusRow(g->RowByFieldName(coluna));
        else
            Foca(grade);
    }

    // ---- lookups ----------------------------------------------------------------------------
    QVariant Busca(const QString &tabela, const QString &coluna, const QString &chave,
                   const QVariant &valor, const QString &condicao = QString())
    {
        return BuscaValorCampo(tabela, coluna, chave, valor, condicao);
    }
    // True when the query returns at least one row. The rules use it for existence checks, so the
    // selected column does not matter. In SQL a comparison with null is not true, so a null
    // parameter in an equality finds no row and the answer is false.
    bool TemLinha(const QStringList &sql, const QList<QPair<QString, QVariant>> &params)
    {
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL(sql);
        for (const auto &p : params)
            q.ParamByName(p.first)->SetValue(p.second);
        q.Open();
        return !q.IsEmpty();
    }
    // An active cost object linked to the ledger account.
    bool ObjetoCustoPermitido(const QVariant &objeto, const QVariant &conta)
    {
        return TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_GER.OBJETO_CUSTO O"),
                         QStringLiteral(" WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :OBJETO"),
                         QStringLiteral("   AND EXISTS (SELECT 1 FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO C"),
                         QStringLiteral("                WHERE C.CODIGO_CONTA_CONTABIL = :CONTA"),
                         QStringLiteral("                  AND C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO)")},
                        {{QStringLiteral("OBJETO"), objeto}, {QStringLiteral("CONTA"), conta}});
    }
    // Valid means the row exists, is active and has TIPO_EMPENHO_FINANCEIRO = 1. One false answer
    // covers the three cases, which is why the callers' messages speak of invalid or not visible
    // together.
    bool EmpenhoValido(const QVariant &empenho)
    {
        return TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_GER.EMPENHO"),
                         QStringLiteral(" WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1"),
                         QStringLiteral("   AND CODIGO_EMPENHO = :EMPENHO")},
                        {{QStringLiteral("EMPENHO"), empenho}});
    }
    // Expense type by code: only credit ("C") types. On failure clears and focuses as told.
    TResultadoRegra TipoDespesa(const QString &codigo, const QString &chave, const QStringList &limpar,
                     const QString &controle, const QString &naoEncontrado,
                     const QString &descricao = QString())
    {
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL({QStringLiteral("SELECT SEQUENCIAL_TIPO_DESPESA, DESCRICAO, TIPO_DESPESA"),
                  QStringLiteral("  FROM MIRVO_FRO.TIPO_DESPESA WHERE CODIGO_DESPESA = :CODIGO")});
        q.ParamByName(QStringLiteral("CODIGO"))->SetValue(V(codigo));
        q.Open();
        QString falha;
        // Existence is tested before the type is read, so the two failures get different messages:
        // an unknown code gives the caller's text, a known code of a type other than "C" gives the
        // fixed one.
        if (q.IsEmpty())
            falha = naoEncontrado;
        else if (q.FieldByName(QStringLiteral("TIPO_DESPESA"))->AsString() != QLatin1String("C"))
            falha = QStringLiteral("Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.");
        // The listed columns are cleared before the refusal is returned, so the row that stays in
        // edit does not keep the key or description of an earlier, valid code. The typed code
        // itself is not in the callers' lists and stays for the user to correct.
        if (!falha.isEmpty()) {
            for (const QString &c : limpar)
                Poe(c, QVariant());
            // An empty control name means there is nothing to focus; DespesaDePedagio calls it
            // this way.
            if (controle.isEmpty())
                return Aviso(falha);
            return Aviso(falha, [this, controle] { Foca(controle); });
        }
        // The key is rewritten on each successful call, so it follows the code even when only the
        // code was changed. The description is written only if the caller names a column for it.
        Poe(chave, q.FieldByName(QStringLiteral("SEQUENCIAL_TIPO_DESPESA"))->Value());
        if (!descricao.isEmpty())
            Poe(descricao, q.FieldByName(QStringLiteral("DESCRICAO"))->Value());
        return Passa();
    }

    // The ledger plan setting, read once per save (the first rule that needs it reads it).
    int Unificado()
    {
        if (!unificado_)
            unificado_ = PlanoContasUnificado();
        return *unificado_;
    }

    // The rules, in the order the list runs them (the job rules between them live in the
    // jobs unit).
    TResultadoRegra DiasDaDataDoRomaneio();
    TResultadoRegra HorariosNulosViramZero();
    TResultadoRegra RotinaPadraoDeBloqueioPorInadimplencia();
    TResultadoRegra SeriesNfeDoProdutorRural();
    TResultadoRegra CamposDoBloqueioPorInatividade();
    TResultadoRegra BaixaEInstrucaoDoCancelamentoDeNota();
    TResultadoRegra LinhaDeProdutoDoPedidoWeb();
    TResultadoRegra TrechoDoConsumidorFinal();
    TResultadoRegra LoteEValidadeDaRecepcao();
    TResultadoRegra CategoriasDeFreteETransferenciaAtivas();
    TResultadoRegra RazaoSocialDaEmpresa();
    TResultadoRegra SituacoesDeClientePorCodigo();
    TResultadoRegra VisualizarTipoDeAgente();
    TResultadoRegra EspeciesDeTituloEContaDoIcmsSt();
    TResultadoRegra TipoDeBaixaDoAbatimentoNaDevolucao();
    TResultadoRegra GuiaDoIcmsStAntecipadoCompleta();
    TResultadoRegra ObjetoDeCustoDaContaDoIcmsSt();
    TResultadoRegra CategoriaDeViagem();
    TResultadoRegra CategoriaDeSaidaDeTransferencia();
    TResultadoRegra ContasEmpenhosECategoriasDeEntrada();
    TResultadoRegra NumerosDeTabelaDePreco();
    TResultadoRegra TipoMovDaRemessaParaArmazenagem();
    TResultadoRegra ImportacaoDeNotaDeSaida();
    TResultadoRegra LimiteDeQuebraDePeso();
    TResultadoRegra EspecieDeComissaoDoCancelamento();
    TResultadoRegra EstornoDoContaCorrenteDoAgente();
    TResultadoRegra EmitenteDoConhecimento();
    TResultadoRegra LayoutsAtivos();
    TResultadoRegra TipoMovDoEstornoDeEstoque();
    TResultadoRegra DiasDeCanhotoPendente();
    TResultadoRegra DespesaDeDescarga();
    TResultadoRegra DespesaDeTaxaDeEntrega();
    TResultadoRegra AlmoxarifadoPadraoDaRecepcao();
    TResultadoRegra CondicaoDeDescontoPorCliente();
    TResultadoRegra EntidadesAtivas();
    TResultadoRegra IntegracaoSafeTrace();
    TResultadoRegra EspecieDeCobrancaPadrao();
    TResultadoRegra DespesaDePedagio();
    TResultadoRegra DiasDaCotaDeFaturamento();
    TResultadoRegra HorarioDeSaidaSoNoMetodoM();
    TResultadoRegra PreCadastroComercialCompleto();
    TResultadoRegra TituloDoFundeinfraCompleto();
    TResultadoRegra TipoDeCadastro();
    TResultadoRegra HorarioDeDigitacaoDePedidos();
    TResultadoRegra AutoTextoDaLiberacaoDePreco();
    TResultadoRegra DestinoDaRecepcaoAutomatica();
    TResultadoRegra ControleDeDataDeFaturamento();
    TResultadoRegra AutoTextoDeLogistica();
    TResultadoRegra BloqueioNaDevolucao();
    TResultadoRegra ContaCorrenteFlex();
    TResultadoRegra IntegracaoMultiCte();

private:
    // Empty means not read yet, which a plain int could not express, since 0 is a real value of
    // the setting. RegrasGravacao makes a new object, so the value does not carry over to the next
    // save.
    std::optional<int> unificado_;
    // The carrier entity of the transport-document issuer: found by the issuer rule, checked
    // for activity with the other entities.
    QVariant entidadeEmitente_;
};

// ---- the rules -------------------------------------------------------------------------------

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DiasDaDataDoRomaneio()
{
    // A null number of days reads 0 and is refused along with 0 and negatives, while 1 is the
    // first whole number accepted. With the switch off the days are not looked at.
    if (N(QStringLiteral("LIMITA_DATA_ROMANEIO")) == 1 && N(QStringLiteral("DIAS_DATA_ROMANEIO")) <= 0)
        return Erro(QStringLiteral("Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::HorariosNulosViramZero()
{
    // Null is tested rather than 0, so a time that was filled in stays as it is and only a missing
    // one is replaced.
    if (V(QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO")).isNull())
        Poe(QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO"), 0);
    if (V(QStringLiteral("HORA_BLOQUEIO_INATIVIDADE")).isNull())
        Poe(QStringLiteral("HORA_BLOQUEIO_INATIVIDADE"), 0);
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::RotinaPadraoDeBloqueioPorInadimplencia()
{
    // The default routine name is filled in only where the column is blank, so a name set for this
    // company is kept. With the automatic process off, the column is left alone.
    if (N(QStringLiteral("PROCESSA_BLOQUEIO_AUTOMATICO")) == 1 && Vazio(QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA")))
        Poe(QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA"), QStringLiteral("MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::SeriesNfeDoProdutorRural()
{
    auto serie = [this](const QString &campo, const QString &msg) -> TResultadoRegra {
        // A blank series is accepted, as the field is optional. It has to be sorted out before the
        // range test, because N would read it as 0 and the range would refuse it.
        if (S(campo).trimmed().isEmpty())
            return Passa();
        const double v = N(campo);
        // Both ends belong to the range: 920 and 969 pass, 919 and 970 are refused.
        if (v < 920 || v > 969)
            return Erro(msg);
        return Passa();
    };
    // The outgoing series is checked only if the incoming one passed, so the user sees one message
    // at a time.
    if (auto r = serie(QStringLiteral("SERIE_NFE_ENT_PRODUTOR_RURAL"),
                       QStringLiteral("Série de NF-e Entrada Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!")))
        return r;
    return serie(QStringLiteral("SERIE_NFE_SAI_PRODUTOR_RURAL"),
                 QStringLiteral("Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"));
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::CamposDoBloqueioPorInatividade()
{
    // The two fields are required only while the inactivity block is on, and only emptiness is
    // tested: a 0 in either of them passes.
    if (N(QStringLiteral("PROCESSA_BLOQUEIO_INATIVIDADE")) == 1) {
        if (Vazio(QStringLiteral("QUANTIDADE_DIAS_DESBLOQUEADO")))
            return Erro(QStringLiteral("Por Favor preencha o campo \" Desbloqueado a mais de \" na aba Bloqueio / Desbloqueio Cliente"));
        if (Vazio(QStringLiteral("ULTIMA_COMPRA_REALIZADA")))
            return Erro(QStringLiteral("Por Favor preencha o campo \" Ultima Compra Realizada a mais de \" na aba Bloqueio / Desbloqueio Cliente"));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::BaixaEInstrucaoDoCancelamentoDeNota()
{
    // Unlike the other required fields in these rules, these two depend on no switch: a row cannot
    // be saved without both of them.
    if (Vazio(QStringLiteral("CODIGO_BAIXA_CANCELAMENTO_NOTA")))
        return Erro(QStringLiteral("É necessário informar o \"Tipo Baixa\", aba Faturamento / Cancelamento Nota. Verifique!"));
    if (Vazio(QStringLiteral("CODIGO_INSTRUCAO_CANCELAMENTO")))
        return Erro(QStringLiteral("É necessário informar a \"Instrução\", aba Faturamento / Cancelamento Nota. Verifique!"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::LinhaDeProdutoDoPedidoWeb()
{
    // Turns a missing flag into an explicit 0, so the column is not posted as null; a 0 or 1
    // already there is untouched.
    if (V(QStringLiteral("VALIDA_LINHA_PROD_PEDIDO_WEB")).isNull())
        Poe(QStringLiteral("VALIDA_LINHA_PROD_PEDIDO_WEB"), 0);
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::TrechoDoConsumidorFinal()
{
    // The check shows its own message.
    if (!t->ValidaTrechoConsumidorFinal())
        return Silenciosa();
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::LoteEValidadeDaRecepcao()
{
    // "Required" makes no sense for something that is not used, so switching the use off also
    // switches the requirement off. N reads null as 0, so a flag that was not set has the same
    // effect as one set to 0.
    if (N(QStringLiteral("UTILIZA_NUMERO_LOTE_RECEPCAO")) == 0)
        Poe(QStringLiteral("OBRIGA_NUMERO_LOTE_RECEPCAO"), 0);
    if (N(QStringLiteral("UTILIZA_DATA_VALIDADE_RECEPCAO")) == 0)
        Poe(QStringLiteral("OBRIGA_DATA_VALIDADE_RECEPCAO"), 0);
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::CategoriasDeFreteETransferenciaAtivas()
{
    // The category check shows its own message.
    auto categoria = [this](const QString &campo, const QString &controle) -> TResultadoRegra {
        const QVariant antigo = Guardado(campo);
        // Changed means that exactly one side is null, or that neither is null and their texts
        // differ. From null to 5 is a change, from 5 to 5 is not, and null to null is not.
        const bool mudou = antigo.isNull() != V(campo).isNull()
                           || (!antigo.isNull() && antigo.toString() != V(campo).toString());
        // A category is checked on a new row or when it was changed. A category deactivated later
        // therefore does not block saving an old row for another reason, as long as the user
        // leaves it as it was.
        if ((Novo() || mudou) && !CategoriaPedidoAtiva(N(campo)))
            return Silenciosa([this, controle] { Foca(controle); });
        return Passa();
    };
    if (auto r = categoria(QStringLiteral("CATEGORIA_FRETE_SAIDA"), QStringLiteral("DBEdit58")))
        return r;
    return categoria(QStringLiteral("CATEGORIA_TRANSFERENCIA"), QStringLiteral("DBEdit57"));
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::RazaoSocialDaEmpresa()
{
    // The name is copied from the editor's company query. If the editor is closed or the query is
    // not open, the name already in the row is kept.
    if (TDataSet *empresa = QueryEditor(QStringLiteral("Q_Empresa")); empresa && empresa->Active())
        if (TField *nome = empresa->FindField(QStringLiteral("NOME")))
            Poe(QStringLiteral("RAZAO_SOCIAL"), nome->Value());
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::SituacoesDeClientePorCodigo()
{
    // Translates a typed status code to the key column that is actually stored. A blank code
    // clears the key, so removing the code on the screen also removes the link.
    auto situacao = [this](const QString &destino, const QString &codigo) {
        Poe(destino, Vazio(codigo) ? QVariant()
                                   : Busca(QStringLiteral("MIRVO_FIN.SITUACAO_CLIENTE"),
                                           QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"),
                                           QStringLiteral("CODIGO_SITUACAO"), V(codigo)));
    };
    situacao(QStringLiteral("SITUACAO_CLIENTE_AUTO_BLOQUEIO"), QStringLiteral("CODIGO_SITUACAO"));
    situacao(QStringLiteral("SITUACAO_CLIENTE_DESBLOQUEADO"), QStringLiteral("CODIGO_SITUACAO_DESBLOQUEIO"));
    situacao(QStringLiteral("SITUACAO_CLIENTE_INATIVO"), QStringLiteral("CODIGO_SITUACAO_INATIVO"));
    situacao(QStringLiteral("SITUACAO_CLIENTE_PRECADASTRADO"), QStringLiteral("COD_SIT_CLI_PRECAD"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::VisualizarTipoDeAgente()
{
    {
        // If the editor offers this query it is closed and opened again for the current company,
        // so the flag reflects the permissions as they stand now and the screen shows the same
        // rows. Without the query, or if it is not a TQuery, a direct existence check answers.
        auto *agentes = dynamic_cast<TQuery *>(QueryEditor(QStringLiteral("Q_Permissao_Agente")));
        bool temAgentes;
        if (agentes) {
            agentes->Close();
            // The parameter is set only if the query declares it; the query is opened either way.
            if (agentes->Params().FindParam(QStringLiteral("ID_PARAMETRO")))
                agentes->ParamByName(QStringLiteral("ID_PARAMETRO"))->SetAsFloat(Empresa());
            agentes->Open();
            temAgentes = !agentes->IsEmpty();
        } else {
            temAgentes = TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_VEN.PERMISSAO_TIPO_AGENTE"),
                                   QStringLiteral(" WHERE ID_PARAMETRO = :EMPRESA")},
                                  {{QStringLiteral("EMPRESA"), Empresa()}});
        }
        // The flag is derived, so it is overwritten on each save: 1 if the company has at least
        // one agent type permission, 0 if it has none. A value entered by hand would not survive.
        Poe(QStringLiteral("VISUALIZAR_TIPO_AGENTE"), temAgentes ? 1 : 0);
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::EspeciesDeTituloEContaDoIcmsSt()
{
    // Stores the key found for the typed code. Here a blank code also goes to the lookup, whose
    // answer is what gets written.
    auto especie = [this](const QString &destino, const QString &codigo) {
        Poe(destino, Busca(QStringLiteral("MIRVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                           QStringLiteral("CODIGO_ESPECIE"), V(codigo)));
    };
    especie(QStringLiteral("ESPECIE_TITULO_ICMS"), QStringLiteral("CODIGO_ESPECIE"));
    especie(QStringLiteral("ESPECIE_TITULO_ICMSST_ANT"), QStringLiteral("CODIGO_ESPECIE_ANT"));
    especie(QStringLiteral("ESPECIE_TITULO_MEIA_NOTA"), QStringLiteral("CODIGO_ESPECIE_MEIA_NOTA"));
    // The account number typed in CONTA is turned into the internal account code.
    // GuiaDoIcmsStAntecipadoCompleta further down the list tests CONTA itself, not this result.
    Poe(QStringLiteral("CONTA_CONTABIL_ICMSST_ANT"),
        Busca(QStringLiteral("MIRVO_FIS.CONTA_CONTABIL"), QStringLiteral("CODIGO_CONTA_CONTABIL"),
              QStringLiteral("CONTA"), V(QStringLiteral("CONTA"))));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::TipoDeBaixaDoAbatimentoNaDevolucao()
{
    // The settlement type is needed only when returns reduce titles, so with the switch off a
    // blank one is accepted.
    if (N(QStringLiteral("ABATIMENTO_TITULO_DEVOLUCAO")) == 1 && Vazio(QStringLiteral("CODIGO_BAIXA_DEVOLUCAO")))
        return Erro(QStringLiteral("Se utiliza Abatimento de Título na Devolução, é necessário informar o Tipo de Baixa!"),
                    [this] { Foca(QStringLiteral("DBEdit23")); });
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::GuiaDoIcmsStAntecipadoCompleta()
{
    const QString msgGrupoSt = QStringLiteral(
        "Se algum campo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado estiver preenchido, os demais também deverão conter valores! ");
    {
        // Company, account and title kind go together: either none is filled or all three are. A
        // company of 5 with the other two blank is neither case and is refused; a company of 0
        // with the others blank counts as none filled and passes.
        const bool todosVazios = N(QStringLiteral("EMPRESA_LOCAL_ICMSST_ANT")) <= 0 && N(QStringLiteral("CONTA")) <= 0
                                 && Vazio(QStringLiteral("CODIGO_ESPECIE_ANT"));
        // For the company only null counts as missing here, so a 0 together with an account and a
        // title kind passes as complete.
        const bool todosCheios = !V(QStringLiteral("EMPRESA_LOCAL_ICMSST_ANT")).isNull()
                                 && !Vazio(QStringLiteral("CONTA")) && !Vazio(QStringLiteral("CODIGO_ESPECIE_ANT"));
        if (!todosVazios && !todosCheios)
            return Erro(msgGrupoSt);
    }
    const int unificado = Unificado();
    // With the plan not unified, an account also needs its cost object. The unified case is left
    // to the next rule, which asks the account itself whether it needs one.
    if (unificado == 0 && !Vazio(QStringLiteral("CONTA")) && Vazio(QStringLiteral("OBJETO_CUSTO_ICMSST_ANT")))
        return Erro(msgGrupoSt);
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::ObjetoDeCustoDaContaDoIcmsSt()
{
    // Runs only with the editor's account query open and the unified plan on; otherwise the rule
    // passes without a check. The setting comes last in the condition, so it is not asked for when
    // there is no account to look at.
    if (TDataSet *contaAnt = QueryEditor(QStringLiteral("Q_ContaContabilAnt")); contaAnt && contaAnt->Active() && Unificado() == 1) {
        // A column the query does not have, or a null one, must not stop the rule: a missing
        // column reads 0.0, which means the account makes no demand.
        auto campo = [contaAnt](const QString &n) {
            TField *f = contaAnt->FindField(n);
            return f ? f->AsFloat() : 0.0;
        };
        if (campo(QStringLiteral("POSSUI_CENTRO_CUSTO")) == 1 && !Vazio(QStringLiteral("CONTA"))
            && Vazio(QStringLiteral("OBJETO_CUSTO_ICMSST_ANT")))
            return Erro(QStringLiteral("É necessário informar o Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado! "));
        // A second, separate demand: an account with at least one linked cost object accepts only
        // those linked to it. An empty cost object is refused here too, because it matches no link
        // row.
        if (campo(QStringLiteral("POSSUI_OBJETO_CUSTO")) >= 1 && !Vazio(QStringLiteral("CONTA"))) {
            TField *conta = contaAnt->FindField(QStringLiteral("CODIGO_CONTA_CONTABIL"));
            if (!ObjetoCustoPermitido(V(QStringLiteral("OBJETO_CUSTO_ICMSST_ANT")), conta ? conta->Value() : QVariant()))
                return Erro(QStringLiteral("Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::CategoriaDeViagem()
{
    // The category key is derived from the typed code on each save, so the code column is the one
    // to edit and the key follows it.
    Poe(QStringLiteral("ID_CATEGORIA_VIAGEM"),
        Busca(QStringLiteral("MIRVO_FRO.CATEGORIA_VIAGEM"), QStringLiteral("ID_CATEGORIA_VIAGEM"),
              QStringLiteral("CODIGO"), V(QStringLiteral("CODIGO_CATEGORIA_VIAGEM"))));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::CategoriaDeSaidaDeTransferencia()
{
    // Requires a category whose OPERACAO is 'R'; a blank one passes. The earlier category rule
    // looks only at changed values, while this one checks the stored category again on each save.
    if (!Vazio(QStringLiteral("CATEGORIA_TRANSFERENCIA"))
        && !TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_VEN.CATEGORIA_PEDIDO"),
                      QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND OPERACAO = 'R'")},
                     {{QStringLiteral("CATEGORIA"), V(QStringLiteral("CATEGORIA_TRANSFERENCIA"))}}))
        return Erro(QStringLiteral("Categoria de Saída de Transferência inválida! "));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::ContasEmpenhosECategoriasDeEntrada()
{
    // The whole rule applies to the unified plan only; with another setting none of these accounts
    // or categories is checked and the rule passes.
    if (Unificado() == 1) {
        if (IParametrosVendaDetalhe *e = Editor())
            e->verifica_conta_contabil(V(QStringLiteral("EMPENHO_ICMS")));
        if (TDataSet *conta = QueryEditor(QStringLiteral("Q_ContaContabil")); conta && conta->Active()) {
            TField *possui = conta->FindField(QStringLiteral("POSSUI_OBJETO_CUSTO"));
            TField *codigo = conta->FindField(QStringLiteral("CODIGO_CONTA_CONTABIL"));
            // Only an account that has cost objects restricts the choice. If the query lacks the
            // POSSUI_OBJETO_CUSTO column, the restriction does not apply.
            if (possui && possui->AsFloat() >= 1
                && !ObjetoCustoPermitido(V(QStringLiteral("OBJETO_CUSTO_ICMS")), codigo ? codigo->Value() : QVariant()))
                return Erro(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
        // A blank account passes, as these fields are optional; a filled one has to be found by
        // EmpenhoValido.
        auto empenho = [this](const QString &campo, const QString &msg) -> TResultadoRegra {
            if (!Vazio(campo) && !EmpenhoValido(V(campo)))
                return Erro(msg);
            return Passa();
        };
        if (auto r = empenho(QStringLiteral("EMPENHO_ICMS"),
                    QStringLiteral("Conta Contábil ICMS inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ")))
            return r;
        // Reads the ATIVA flag of the entry category and refuses when it comes out as 0. Blank is
        // let through first, so leaving the category out is allowed.
        auto categoriaEntrada = [this](const QString &campo, const QString &msg) -> TResultadoRegra {
            if (Vazio(campo))
                return Passa();
            const QVariant ativa = Busca(QStringLiteral("MIRVO_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("ATIVA"),
                                         QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), V(campo));
            if (VariantParaNumero(ativa) == 0)
                return Erro(msg);
            return Passa();
        };
        if (auto r = categoriaEntrada(QStringLiteral("CATEGORIA_FRETE_VENDA"), QStringLiteral("Categoria de Entrada de venda não está ativa! ")))
            return r;
        if (auto r = categoriaEntrada(QStringLiteral("CATEGORIA_FRETE_TRANSFERENCIA"), QStringLiteral("Categoria de Entrada de transferência não está ativa! ")))
            return r;
        if (auto r = categoriaEntrada(QStringLiteral("CATEGORIA_ENTRADA"), QStringLiteral("Categoria de Entrada não está ativa! ")))
            return r;
        if (auto r = empenho(QStringLiteral("EMPENHO_FRETE"),
                    QStringLiteral("Conta Contábil Frete inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ")))
            return r;
        // Shared by the two freight receivable columns checked below, so the user sees the same
        // text whichever of them fails.
        const QString msgReceber = QStringLiteral(
            "Conta Contábil para o Titulo a Receber de Frete inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
        if (auto r = empenho(QStringLiteral("EMPENHO_RECEBER_DE_FRETE"), msgReceber))
            return r;
        if (auto r = empenho(QStringLiteral("EMPENHO_RECEBER_FE_FRETE"), msgReceber))
            return r;
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::NumerosDeTabelaDePreco()
{
    // The editor is given whether the decentralised price table is on, and the company. Nothing
    // the call finds is read here, so this rule does not itself refuse the save; with the editor
    // closed it is skipped.
    if (IParametrosVendaDetalhe *e = Editor())
        e->ExisteInconsistenciaNumeroTabela(N(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")) == 1, Empresa());
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::TipoMovDaRemessaParaArmazenagem()
{
    // The movement type matters only when goods are sent for storage, so it may stay blank while
    // that option is off.
    if (N(QStringLiteral("UTILIZA_REMESSA_ARMAZENAGEM")) == 1 && Vazio(QStringLiteral("TIPO_MOV_ARMAZENAGEM")))
        return Erro(QStringLiteral("A opção Utiliza Remessa Armazenagem está preenchida! Informe o campo Tipo Mov. Estoque corretamente ! "));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::ImportacaoDeNotaDeSaida()
{
    // Stock from imported notes needs both a warehouse and a movement type. They are tested one
    // after the other, so with both missing the user is told of the warehouse first.
    if (N(QStringLiteral("GERA_ESTOQUE_IMPORTACAO_NOTA")) == 1) {
        if (Vazio(QStringLiteral("ALMOXARIFADO_ESTOQUE_NOTA")))
            return Erro(QStringLiteral("É necessário informar o Almoxarifado corretamente na \"Aba Importação Nota Saída\" ! "));
        if (Vazio(QStringLiteral("TIPO_MOVIMENTACAO_IMPORTACAO")))
            return Erro(QStringLiteral("É necessário informar o Tipo de Movimentação corretamente na \"Aba Importação Nota Saída\" ! "));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::LimiteDeQuebraDePeso()
{
    // A blank limit is stored as 0; a limit already given is kept.
    if (Vazio(QStringLiteral("LIMITE_QUEBRA_PESO")))
        Poe(QStringLiteral("LIMITE_QUEBRA_PESO"), 0);
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::EspecieDeComissaoDoCancelamento()
{
    // Removing the code clears the key too. This rule has to stay ahead of
    // EstornoDoContaCorrenteDoAgente in the list, which reads the key written here.
    if (Vazio(QStringLiteral("CODIGO_ESPECIE_CREDITO")))
        Poe(QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO"), QVariant());
    else {
        const QVariant chave = Busca(QStringLiteral("MIRVO_FIN.ESPECIE_COMISSAO"), QStringLiteral("SEQUENCIAL_ESPECIE_COMISSAO"),
                                     QStringLiteral("CODIGO_ESPECIE"), V(QStringLiteral("CODIGO_ESPECIE_CREDITO")));
        // A code that is not found clears the key instead of storing a 0 that would look like a
        // real one.
        Poe(QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO"), chave.isNull() ? QVariant() : QVariant(VariantParaNumero(chave)));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::EstornoDoContaCorrenteDoAgente()
{
    // Tests the key that the previous rule has just derived, not the typed code. With an
    // occurrence filled in, an unknown kind code therefore ends here as a refusal, because its key
    // was cleared.
    if (!Vazio(QStringLiteral("OCORRENCIA_PAGAR_CANCELAMENTO")) && Vazio(QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO")))
        return Erro(QStringLiteral("Não foi configurado a espécie de estorno do conta corrente agente para os casos de devolução com titulo a pagar! "));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::EmitenteDoConhecimento()
{
    if (!Vazio(QStringLiteral("CODIGO_EMITENTE"))) {
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        // The issuer must be a carrier allowed to issue transport documents, so an entity that
        // exists but lacks GERAR_CONHECIMENTO_TRANSPORTE = 1 is reported as not found.
        q.SetSQL({QStringLiteral("SELECT E.ID_ENTIDADE FROM MIRVO_VEN.ENTIDADE E"),
                  QStringLiteral("  JOIN MIRVO_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE"),
                  QStringLiteral(" WHERE E.CODIGO_ENTIDADE = :CODIGO AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1")});
        q.ParamByName(QStringLiteral("CODIGO"))->SetValue(V(QStringLiteral("CODIGO_EMITENTE")));
        q.Open();
        if (q.IsEmpty()) {
            // With the focus in the box, its own exit has told the user.
            if (TemFoco(QStringLiteral("edtEmitente")))
                return Silenciosa();
            return Aviso(QStringLiteral("ATENÇÃO! Emitente não localizado, por favor verifique!"),
                         [this] { Foca(QStringLiteral("edtEmitente")); });
        }
        // Remembered as well as written to the row, because EntidadesAtivas checks this entity
        // later without looking it up again. That makes the order of the two rules matter: run the
        // other way round, the issuer would be checked with an empty key.
        entidadeEmitente_ = q.Fields(0)->Value();
        Poe(QStringLiteral("EMITENTE_ID_ENTIDADE"), entidadeEmitente_);
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::LayoutsAtivos()
{
    struct Layout {
        QString coluna, rotulo, aba, controle;
    };
    const Layout layouts[] = {
        {QStringLiteral("ID_LAYOUT_TESTEIRA_RECEPCAO"), QStringLiteral("Layout Testeira"), QStringLiteral("Recepção de Produtos"), QStringLiteral("dbLayoutTesteira")},
        {QStringLiteral("ID_LAYOUT_TENDAL_RECEPCAO"), QStringLiteral("Layout Tendal"), QStringLiteral("Recepção de Produtos"), QStringLiteral("dbLayoutTendal")},
        // The client-label layout's row of the "Expedição" property rows.
        {QStringLiteral("LAYOUT_ETQ_CLIENTE_EXPEDICAO"), QStringLiteral("Layout Etiqueta"), QStringLiteral("Expedição"), QStringLiteral("vgLayoutEtqCliente")},
    };
    for (const Layout &l : layouts) {
        // A layout that is not set (0 or null) has nothing to check, and a non-zero answer from
        // LayoutExpAtivo means active. Only a chosen, inactive layout goes further, and the first
        // one found ends the rule.
        if (N(l.coluna) == 0 || LayoutExpAtivo(N(l.coluna)) != 0)
            continue;
        // With the focus still in the layout's own box the save is refused without a second
        // message.
        if (TemFoco(l.controle))
            return Silenciosa();
        // The label layout is a property row, not a box with a text, so the message shows the
        // number stored in the column; the other two show what their box displays.
        const QString texto = l.coluna == QLatin1String("LAYOUT_ETQ_CLIENTE_EXPEDICAO") ? S(l.coluna) : TextoControle(l.controle);
        // Copied by value for the action below: the layouts array is local and no longer exists
        // once this method has returned the refusal that carries the action.
        const QString controle = l.controle;
        return Aviso(QStringLiteral("O \"%1\" (%2) da aba \"%3\" encontra-se inativo! Por favor, verifique! ")
                         .arg(l.rotulo, texto, l.aba),
                     [this, controle] { MostraAbaEFoca(controle); });
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::TipoMovDoEstornoDeEstoque()
{
    // The type must be an entry (OPERACAO 'E') whose kind neither affects nor replaces the cost
    // value. An unknown type and one that breaks these conditions get the same message, since both
    // leave the query without a row.
    if (!Vazio(QStringLiteral("TIPO_MOV_ESTOQUE_CANCELAMENTO"))
        && !TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_MAT.TIPO_MOVIMENTACAO T"),
                      QStringLiteral("  JOIN MIRVO_MAT.ESPECIE E ON E.CODIGO_ESPECIE = T.CODIGO_ESPECIE"),
                      QStringLiteral(" WHERE T.CODIGO_TIPO_MOVIMENTACAO = :TIPO AND T.OPERACAO = 'E'"),
                      QStringLiteral("   AND E.INCIDE_VALOR_CUSTO = 0 AND E.SOBREPOR_VALOR_CUSTO = 0")},
                     {{QStringLiteral("TIPO"), V(QStringLiteral("TIPO_MOV_ESTOQUE_CANCELAMENTO"))}}))
        return Erro(QStringLiteral("Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de Entrada e que não incida no Custo Médio. "));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DiasDeCanhotoPendente()
{
    // Only a negative number is refused. Zero is allowed, and so is a blank, which reads 0.
    if (N(QStringLiteral("IMPRIME_CANHOTO_PENDENTE_FAT")) == 1 && N(QStringLiteral("CANHOTO_PENDENTE_DIAS")) < 0)
        return Erro(QStringLiteral("ATENÇÃO! A Quantidade de dias Pendentes deverá ser maior ou igual a zero. Por favor verifique."));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DespesaDeDescarga()
{
    // A blank code passes without touching the stored key. No description column is given to
    // TipoDespesa, so a valid code updates the key only, while a failure clears both the key and
    // the description.
    if (!Vazio(QStringLiteral("CODIGO_DESPESA_DESCARGA")))
        if (auto r = TipoDespesa(QStringLiteral("CODIGO_DESPESA_DESCARGA"), QStringLiteral("SEQUENCIAL_TIPO_DESPESA_DESCAR"),
                        {QStringLiteral("DESCRICAO_DESPESA_DESCARGA"), QStringLiteral("SEQUENCIAL_TIPO_DESPESA_DESCAR")},
                        QStringLiteral("edtDespesaDescarga"), QStringLiteral("Tipo Despesa inválido ou não cadastrado.")))
            return r;
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DespesaDeTaxaDeEntrega()
{
    // Three cases: without the fee by sector the key is cleared, with the fee and no code the save
    // is refused, and with a code the key is looked up. The code and its description stay in the
    // row in the first case.
    if (N(QStringLiteral("TAXA_ENTREGA_SETOR")) != 1) {
        Poe(QStringLiteral("DESPESA_TAXA_ENTREGA"), QVariant());
    } else if (Vazio(QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA"))) {
        return Erro(QStringLiteral("ATENÇÃO! É obrigatório informar a Despesa Taxa Entrega. Por favor verifique."),
                    [this] { Foca(QStringLiteral("edtDespesaTaxaEntrega")); });
    } else {
        if (auto r = TipoDespesa(QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESPESA_TAXA_ENTREGA"),
                        {QStringLiteral("DESCRICAO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESPESA_TAXA_ENTREGA")},
                        QStringLiteral("edtDespesaTaxaEntrega"), QStringLiteral("Tipo Despesa Taxa Entrega inválido ou não cadastrado.")))
            return r;
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::AlmoxarifadoPadraoDaRecepcao()
{
    if (N(QStringLiteral("UTILIZA_ALMOX_PADRAO_RECEPCAO")) == 1) {
        // N makes a null and a 0 warehouse the same, so both are told to inform one and the query
        // below runs only with a real code.
        if (N(QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO")) == 0)
            return Aviso(QStringLiteral("É Necessário Informar o Almoxarifado Padrão para a Recepção, verifique a aba Recepção Produtos!"));
        // The warehouse has to belong to the company of this row; one that exists in another
        // company is refused just as an unknown one is.
        if (!TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_MAT.V_ALMOXARIFADO"),
                       QStringLiteral(" WHERE CODIGO_ALMOXARIFADO = :ALMOX AND CODIGO_EMPRESA = :EMPRESA")},
                      {{QStringLiteral("ALMOX"), V(QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO"))},
                       {QStringLiteral("EMPRESA"), Empresa()}}))
            return Aviso(QStringLiteral("Almoxarifado Informado na Recepção não Pertence a esta Empresa!"));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::CondicaoDeDescontoPorCliente()
{
    // The query lists clients with more than one discount row in this company. A client with two
    // rows gives COUNT(*) = 2 and one row in the result, which refuses the option; clients with a
    // single row are dropped by HAVING and do no harm.
    if (S(QStringLiteral("CONDICAO_DESCONTO")) == QLatin1String("C")
        && TemLinha({QStringLiteral("SELECT CODIGO_CLIENTE FROM MIRVO_VEN.CONDICAO_DESCONTO"),
                     QStringLiteral(" WHERE CODIGO_EMPRESA = :EMPRESA"),
                     QStringLiteral(" GROUP BY CODIGO_CLIENTE HAVING COUNT(*) > 1")},
                    {{QStringLiteral("EMPRESA"), Empresa()}}))
        return Erro(QStringLiteral("Não é possível definir a Condição de Desconto por Cliente pois no cadastro de Desconto por Condição existem clientes cadastrados mais de uma vez! Verifique!"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::EntidadesAtivas()
{
    // One line per column to check: which table turns its code into an entity, by which key
    // column, and the message for that place on the screen. A new partner column needs only a new
    // line in the array.
    struct Entidade {
        QString coluna, tabela, chave, msg;
    };
    const Entidade entidades[] = {
        {QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("MIRVO_VEN.TRANSPORTADORA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
         QStringLiteral("Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("TRANSPORTADORA_TRANSFERENCIA"), QStringLiteral("MIRVO_VEN.TRANSPORTADORA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
         QStringLiteral("Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia) encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("FORNECEDOR_TITULO_FRETE"), QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"),
         QStringLiteral("Atenção! Esse Fornecedor Nota/Título encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("FORNECEDOR_IMPORT_FRETE"), QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"),
         QStringLiteral("Atenção! Esse Fornecedor para Importação encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("CODIGO_AGENTE_RECEBER_FRETE"), QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
         QStringLiteral("Atenção! Esse Agente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("CODIGO_EMITENTE"), QString(), QString(),
         QStringLiteral("Atenção! Esse Emitente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("FORNECEDOR_ICMS"), QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"),
         QStringLiteral("Atenção! Esse Fornecedor (Guia ICMS) encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {QStringLiteral("FORNECEDOR_FRETE"), QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"),
         QStringLiteral("Atenção! Esse Fornecedor do Frete encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
    };
    for (const Entidade &e : entidades) {
        // Blank and 0 both mean that no partner is set, so the activity check is skipped for them.
        if (Vazio(e.coluna) || N(e.coluna) == 0)
            continue;
        // Activity is kept per entity, so the code is first turned into an ID_ENTIDADE. The
        // issuer's line has no table: its entity was already found by EmitenteDoConhecimento, with
        // the extra condition on issuing documents.
        const QVariant chave = e.tabela.isEmpty() ? entidadeEmitente_
                                                  : Busca(e.tabela, QStringLiteral("ID_ENTIDADE"), e.chave, S(e.coluna));
        if (EntidadeAtiva(VariantParaNumero(chave)) == 0)
            return Erro(e.msg);
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::IntegracaoSafeTrace()
{
    const QStringList campos = {QStringLiteral("HOST_SAFE_TRACE"), QStringLiteral("URL_SAFE_TRACE"),
                                QStringLiteral("USUARIO_SAFE_TRACE"), QStringLiteral("SENHA_SAFE_TRACE"),
                                QStringLiteral("DESTINATARIO_SAFE_TRACE")};
    // With the integration on, nothing is written and the rule only checks completeness: five text
    // columns, the auto text and at least one client. One message covers whatever is missing.
    if (N(QStringLiteral("INTEGRA_SAFE_TRACE")) != 0) {
        bool falta = N(kAutoTextoSafeTrace) <= 0;
        for (const QString &c : campos)
            falta = falta || Vazio(c);
        TDataSet *clientes = QueryEditor(QStringLiteral("Q_ClientesSafeTrace"));
        // A closed editor gives no client query, and that counts as having no clients. With the
        // integration on, a save made without the editor is therefore refused.
        if (!clientes || !clientes->Active() || clientes->IsEmpty())
            falta = true;
        if (falta)
            return Aviso(QStringLiteral("Atenção! O parâmetro Realiza Integração Safe Trace está marcado, portando é necessário preencher todos os campos referênte a Integração e adicionar os clientes que ativos na integração."));
        return Passa();
    }
    // With the integration off, its settings are wiped from the row, the password among them, so
    // turning it on again means filling them in again.
    for (const QString &c : campos)
        Poe(c, QVariant());
    Poe(kAutoTextoSafeTrace, QVariant());
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    // Clients are shared between companies, so their flags are reset only when no other company
    // still has the integration on. This company is left out of the test because its row is not
    // posted yet and may still read 1 in the database.
    q.SetSQL({QStringLiteral("BEGIN"),
              QStringLiteral("  IF NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS"),
              QStringLiteral("                  WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA AND INTEGRA_SAFE_TRACE = 1) THEN"),
              QStringLiteral("    UPDATE MIRVO_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 0 WHERE ATIVO_SAFE_TRACE = 1;"),
              QStringLiteral("  END IF;"),
              QStringLiteral("END;")});
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(Empresa());
    q.ExecSQL();
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::EspecieDeCobrancaPadrao()
{
    // The default kind is required while the option is on and cleared while it is off, so a
    // leftover value does not stay behind an unmarked option.
    if (N(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0) {
        if (Vazio(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO")))
            return Aviso(QStringLiteral("Atenção! O parâmetro Buscar Espécie de Cobrança da Última Venda Faturada está marcado, portando é necessário preencher o campo Espécie Cobrança Padrão. "));
    } else {
        Poe(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO"), QVariant());
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DespesaDePedagio()
{
    // The toll expense belongs to export layout 3 only, and with another layout its three columns
    // are cleared. With layout 3 a blank code is accepted, and a filled one sets both the key and
    // the description.
    if (N(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")) != 3) {
        Poe(QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"), QVariant());
        Poe(QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"), QVariant());
        Poe(QStringLiteral("CODIGO_DESPESA_PEDAGIO"), QVariant());
    } else if (!Vazio(QStringLiteral("CODIGO_DESPESA_PEDAGIO"))) {
        if (auto r = TipoDespesa(QStringLiteral("CODIGO_DESPESA_PEDAGIO"), QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"),
                        {QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"), QStringLiteral("ID_TIPO_DESPESA_PEDAGIO")}, QString(),
                        QStringLiteral("Tipo Despesa inválido ou não cadastrado."), QStringLiteral("DESCRICAO_DESPESA_PEDAGIO")))
            return r;
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DiasDaCotaDeFaturamento()
{
    // The limit needs at least a positive number of days, so blank, 0 and negatives are refused.
    // The action opens the billing page and puts the user on the grid row of the column.
    if (N(QStringLiteral("COTA_FATURAMENTO_ATE")) == 1 && (Vazio(QStringLiteral("COTA_QUANTIDADE_DIAS")) || N(QStringLiteral("COTA_QUANTIDADE_DIAS")) <= 0)) {
        return Aviso(QStringLiteral("ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior que zero. Por favor verifique."),
                     [this] {
                         MostraAbaFaturamentoEFoca(QStringLiteral("DBVerticalGrid_Faturamento"),
                                                   QStringLiteral("COTA_QUANTIDADE_DIAS"));
                     });
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::HorarioDeSaidaSoNoMetodoM()
{
    // The method is asked of the screen only when the manual departure time is on; for other
    // methods the option itself is refused, not corrected to 0.
    if (N(QStringLiteral("HORA_SAIDA_FATURAMENTO")) == 1 && !t->Fn_CalculoFaturamentoMetodoM()) {
        return Aviso(QStringLiteral("Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\""),
                     [this] {
                         MostraAbaFaturamentoEFoca(QStringLiteral("DBVerticalGrid_Faturamento"),
                                                   QStringLiteral("HORA_SAIDA_FATURAMENTO"));
                     });
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::PreCadastroComercialCompleto()
{
    if (N(QStringLiteral("OBRIG_INF_ADIC_PRE_CADASTRO")) == 1) {
        // The loop stops at the first blank column, and the message does not say which one it was.
        // A column added to the required block has to be added to this list too.
        for (const char *c : {"CODIGO_TIPO_CLIENTE", "ID_CLIENTE_TAMANHO", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_NIVEIS",
                              "ID_CLIENTE_FUNCIONARIOS", "ID_PUBLICO_VENDAS", "ID_TIPO_ATENDIMENTO"})
            if (Vazio(QLatin1String(c)))
                return Erro(QStringLiteral("Se Informações Comerciais Obrigatórias no Pré Cadastro de Cliente estiver marcado, todos os campos da aba integração pré cadastro devem ser preenchidos!! "));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::TituloDoFundeinfraCompleto()
{
    if (N(QStringLiteral("GERAR_CONTRIBUICAO_FUNDEINFRA")) == 1) {
        // The payable title needs the company, the kind, the supplier and the account together;
        // one blank among the four is enough to refuse.
        for (const char *c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA", "CONTA_CONTABIL_FUNDEINFRA"})
            if (Vazio(QLatin1String(c)))
                return Aviso(QStringLiteral("Ao marcar \"Gerar Título Pagar Recolhimento Fundeinfra\", todos os campos para geração do Título a Pagar devem ser preenchidos!! "));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::TipoDeCadastro()
{
    // Works from the text in the editor's box, since the code is not read from the row. Without
    // the box the rule changes nothing and passes, so a closed editor does not clear the stored
    // type.
    if (Componente(QStringLiteral("DBEdittipocadastro"))) {
        const QString texto = TextoControle(QStringLiteral("DBEdittipocadastro"));
        if (texto.isEmpty()) {
            Poe(QStringLiteral("ID_TIPO_CADASTRO"), QVariant());
        } else {
            const QVariant chave = Busca(QStringLiteral("MIRVO_FIN.TIPO_CADASTRO"), QStringLiteral("ID_TIPO_CADASTRO"),
                                         QStringLiteral("CODIGO"), texto);
            if (chave.isNull())
                return Mensagem(QStringLiteral("Tipo Cadastro não encontrado!"),
                                [this] { Foca(QStringLiteral("DBEdittipocadastro")); });
            // The user's permission is asked only when the type really changes, so someone without
            // it can still save other columns. The null test is needed because N reads null as 0
            // and a found key of 0 would then look unchanged.
            if (VariantParaNumero(chave) != N(QStringLiteral("ID_TIPO_CADASTRO")) || V(QStringLiteral("ID_TIPO_CADASTRO")).isNull()) {
                TFDQuery q;
                q.SetConnection(ConexaoModulo());
                q.SetSQL({QStringLiteral("SELECT T.CODIGO FROM MIRVO_FIN.TIPO_CADASTRO_USUARIO U"),
                          QStringLiteral("  JOIN MIRVO_FIN.TIPO_CADASTRO T ON T.ID_TIPO_CADASTRO = U.ID_TIPO_CADASTRO"),
                          QStringLiteral(" WHERE T.CODIGO = :CODIGO AND U.USUARIO = :USUARIO")});
                q.ParamByName(QStringLiteral("CODIGO"))->SetAsString(texto);
                q.ParamByName(QStringLiteral("USUARIO"))->SetAsString(UsuarioBanco());
                q.Open();
                // The code read back is compared exactly with the typed text as well. Without
                // permission the user gets a warning but the save is not refused: the row keeps
                // the type it had and the remaining rules run.
                if (q.IsEmpty() || q.Fields(0)->AsString() != texto)
                    MessageDlg(QStringLiteral("Você não possui Permissão para Alterar o Tipo Cadastro!"), mtWarning, mbOK);
                else
                    Poe(QStringLiteral("ID_TIPO_CADASTRO"), chave);
            }
        }
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::HorarioDeDigitacaoDePedidos()
{
    if (N(QStringLiteral("ATIVA_HORARIO_PEDIDOS")) == 1) {
        if (V(QStringLiteral("HORA_INICIAL")).isNull())
            return Erro(QStringLiteral("Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi configurado, por favor verifique!"));
        if (V(QStringLiteral("HORA_FINAL")).isNull())
            return Erro(QStringLiteral("Foi ativado a regra de horário para digitação de pedidos, e o Horário Final não foi configurado, por favor verifique!"));
        // Only the time of day is compared, as the date part of the two columns has no meaning
        // here. Both columns are known to be filled at this point.
        const QTime inicio = Campo(QStringLiteral("HORA_INICIAL"))->AsDateTime().time();
        const QTime fim = Campo(QStringLiteral("HORA_FINAL"))->AsDateTime().time();
        // The window has to lie within one day: 08:00 to 18:00 passes, 22:00 to 06:00 is refused
        // here, and 08:00 to 08:00 is refused by the next test.
        if (inicio > fim)
            return Erro(QStringLiteral("Atenção! Hora inicial não pode ser maior que a hora final, por favor verifique."));
        if (inicio == fim)
            return Erro(QStringLiteral("Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!"));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::AutoTextoDaLiberacaoDePreco()
{
    // Turned off, the text and its description are cleared; turned on, the text must be given and
    // must belong to notification process 7. A text of another process is reported as not found.
    if (N(QStringLiteral("UTILIZA_NOTIFICACAO_LIB_PRECO")) != 1) {
        Poe(QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"), QVariant());
        Poe(QStringLiteral("DESC_AUTO_TEXTO_LIB_PRECO"), QVariant());
    } else if (Vazio(QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"))) {
        return Erro(QStringLiteral("Atenção! Não foi informado o auto texto da notificação de Agente de Vendas na Liberação de Preço Pedido, por favor verifique!"));
    } else if (!TemLinha({QStringLiteral("SELECT 1 FROM MIRVO.AUTO_TEXTO"),
                          QStringLiteral(" WHERE ID_AUTO_TEXTO = :ID AND ID_PROCESSO_NOTIFICACAO = 7")},
                         {{QStringLiteral("ID"), V(QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"))}})) {
        return Aviso(QStringLiteral("Auto Texto Liberação Preço Pedido não localizado. Por favor verifique."));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::DestinoDaRecepcaoAutomatica()
{
    // The automatic return to stock needs to know where the goods go, so the destination is
    // required only while that option is on.
    if (N(QStringLiteral("REALIZA_RECEPCAO_AUTO")) == 1 && Vazio(QStringLiteral("CODIGO_DESTINO")))
        return Aviso(QStringLiteral("O parâmetro \"Realiza retorno automático do estoque\" na aba Faturamento - Cancelamento Nota, está marcado. Informe o destino recepção!"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::ControleDeDataDeFaturamento()
{
    if (N(QStringLiteral("ATIVAR_CONTROLE_DT_FATURAMENTO")) == 1) {
        if (V(QStringLiteral("DATA_INICIO_CONTROLE_FAT")).isNull())
            return Erro(QStringLiteral("Precisa ser informado data \"Validar Notas A Partir de\" no botão Ativar Controle Data Faturamento, Verifique!"));
        // Only the dates are compared, so today passes at whatever hour it was entered and
        // tomorrow is the first day refused.
        if (Campo(QStringLiteral("DATA_INICIO_CONTROLE_FAT"))->AsDateTime().date() > Now().date())
            return Erro(QStringLiteral("A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data atual!"));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::AutoTextoDeLogistica()
{
    if (!S(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA")).trimmed().isEmpty()) {
        const QVariant processo = Busca(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("ID_PROCESSO_NOTIFICACAO"),
                                        QStringLiteral("ID_AUTO_TEXTO"), V(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA")));
        // A separate existence query tells a missing text from one with another process, which the
        // looked-up process number alone could not do.
        const bool existe = TemLinha({QStringLiteral("SELECT 1 FROM MIRVO.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID")},
                                     {{QStringLiteral("ID"), V(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA"))}});
        QString falha;
        // Existence is decided first; only a text that exists is judged by its process, which has
        // to be 5. The field is optional, so a blank one does not get this far.
        if (!existe)
            falha = QStringLiteral("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.");
        else if (VariantParaNumero(processo) != 5)
            falha = QStringLiteral("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo Logística.");
        if (!falha.isEmpty())
            return Aviso(falha, [this] { MostraAbaEFoca(QStringLiteral("edtAutoTextoEmail")); });
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::BloqueioNaDevolucao()
{
    if (N(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO")) == 1) {
        // Lets each check below name its message, its severity and its control in one call. The
        // checks that something was filled in use the error form, those against the database the
        // warning form, and both open the tab before focusing.
        auto falha = [this](const QString &msg, TMsgDlgType tipo, const QString &controle) -> TResultadoRegra {
            auto foco = [this, controle] { MostraAbaEFoca(controle); };
            return tipo == mtError ? Erro(msg, foco) : Aviso(msg, foco);
        };
        if (Vazio(QStringLiteral("ID_SETOR_INDUSTRIA")))
            return falha(QStringLiteral("Atenção! Não foi informado o Setor Responsável para a aba Recepção de Produtos- > Devolução Entrada Física."), mtError, QStringLiteral("Edit_CodigoSetor"));
        if (Vazio(QStringLiteral("ID_MOTIVO_BLOQUEIO")))
            return falha(QStringLiteral("Atenção! Não foi informado o Motivo Bloqueio para a aba Recepção de Produtos- > Devolução Entrada Física."), mtError, QStringLiteral("Edt_CodigoMotivoBloqueio"));
        TFDQuery *obs = t->Q_ObservacaoBloqueioDevolucao;
        // A closed query counts as an empty observation and is refused, without reading a field
        // from it.
        const QString observacao = obs->Active() ? obs->FieldByName(QStringLiteral("OBSERVACAO"))->AsString() : QString();
        if (observacao.trimmed().isEmpty())
            return falha(QStringLiteral("Atenção! Não foi informado a Observação do Bloqueio Automático de Etiquetas Recepcionadas por Devolução para a aba Recepção de Produtos- > Devolução Entrada Física."), mtError, QStringLiteral("Memo_ObservacaoBloqueioEtiquetas"));
        // Returns the open query itself, held by a unique_ptr, because the checks below still read
        // the description, the flag and the type from it after the lambda has ended.
        auto linha = [this](const QString &tabela, const QString &colunas, const QString &chave, const QVariant &valor) {
            auto q = std::make_unique<TFDQuery>();
            q->SetConnection(ConexaoModulo());
            q->SetSQL({QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :VALOR").arg(colunas, tabela, chave)});
            q->ParamByName(QStringLiteral("VALOR"))->SetValue(valor);
            q->Open();
            return q;
        };
        // COALESCE makes a null ATIVO read 0, so a sector without the flag counts as inactive; the
        // reason below is queried the same way.
        auto setor = linha(QStringLiteral("MIRVO_PCP.SETOR_INDUSTRIA"), QStringLiteral("DESCRICAO, COALESCE(ATIVO, 0) ATIVO"),
                           QStringLiteral("CODIGO_SETOR"), V(QStringLiteral("CODIGO_SETOR")));
        if (setor->IsEmpty())
            return falha(QStringLiteral("Setor Responsável inválido ou não cadastrado."), mtWarning, QStringLiteral("Edit_CodigoSetor"));
        if (setor->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0)
            return falha(QStringLiteral("Setor Responsável ") + setor->FieldByName(QStringLiteral("DESCRICAO"))->AsString() + QStringLiteral(" inativo no sistema."),
                  mtWarning, QStringLiteral("Edit_CodigoSetor"));
        auto motivo = linha(QStringLiteral("MIRVO_PCP.MOTIVO_BLOQUEIO"), QStringLiteral("DESCRICAO, COALESCE(ATIVO, 0) ATIVO, TIPO"),
                            QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), V(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO")));
        // From here on the order goes from existence to activity to type, so the description used
        // in the later messages comes from a row known to exist.
        if (motivo->IsEmpty())
            return falha(QStringLiteral("Motivo Bloqueio inválido ou não cadastrado."), mtWarning, QStringLiteral("Edt_CodigoMotivoBloqueio"));
        const QString descricao = motivo->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        if (motivo->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0)
            return falha(QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" inativo no sistema."), mtWarning, QStringLiteral("Edt_CodigoMotivoBloqueio"));
        if (motivo->FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("B"))
            return falha(QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" não é do tipo de Bloqueio."), mtWarning, QStringLiteral("Edt_CodigoMotivoBloqueio"));
    }
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::ContaCorrenteFlex()
{
    // Off clears the start date, on requires it. Turning the option off and on again therefore
    // asks for a new date.
    if (N(QStringLiteral("CONTA_CORRENTE_FLEX_UTILIZA")) != 1)
        Poe(QStringLiteral("CONTA_CORRENTE_FLEX_INICIO"), QVariant());
    else if (V(QStringLiteral("CONTA_CORRENTE_FLEX_INICIO")).isNull())
        return Aviso(QStringLiteral("Atenção! É necessário informar a Data Início da Conta Corrente Flex. Por favor verifique"));
    return Passa();
}

TResultadoRegra TF_ParametrosVenda::RegrasDaLinha::IntegracaoMultiCte()
{
    // Turning the integration off clears the branch, the API key and its description together, so
    // no half configuration remains.
    if (N(QStringLiteral("ATIVAR_INTEGRACAO_MULTI_CTE")) != 1) {
        Poe(QStringLiteral("CODIGO_FILIAL_INTEG_MULTI_CTE"), QVariant());
        Poe(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"), QVariant());
        Poe(QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"), QVariant());
    } else {
        // Branch and API must be above 0, which also covers null; the API is then looked up, so a
        // number that is no longer registered is refused as well.
        if (N(QStringLiteral("CODIGO_FILIAL_INTEG_MULTI_CTE")) <= 0)
            return Aviso(QStringLiteral("Atenção! É necessário informar o Código Filial da Integração Multi CTe. Por favor verifique"));
        if (N(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE")) <= 0)
            return Aviso(QStringLiteral("Atenção! É necessário informar a API da Integração Multi CTe. Por favor verifique"));
        if (!TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID")},
                      {{QStringLiteral("ID"), V(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"))}}))
            return Aviso(QStringLiteral("API Integração Multi CTe não localizada. Por favor verifique."));
    }
    return Passa();
}

// ---- the list -------------------------------------------------------------------------------

namespace {

// Takes its own copy of the second list, so moving the rules out of it does not touch the
// caller's. Their order is kept, and they land at the present end of the first list.
void Acrescenta(TListaRegras &lista, TListaRegras mais)
{
    for (TRegra &r : mais)
        lista.push_back(std::move(r));
}

}   // namespace

TListaRegras TF_ParametrosVenda::RegrasGravacao()
{
    // Held by shared_ptr because the rules run after this method has returned: each rule made
    // below keeps a copy of the pointer, and the object lives until the last of them is gone.
    // Being the same object, it also lets the rules share what they found.
    auto linha = std::make_shared<RegrasDaLinha>(this);
    // Turns a member function into a TRegra by binding it to the shared object. Nothing is checked
    // at this point; the member runs only when the list is executed.
    auto regra = [linha](const char *nome, TResultadoRegra (RegrasDaLinha::*verifica)()) {
        return TRegra{QString::fromLatin1(nome), [linha, verifica] { return ((*linha).*verifica)(); }};
    };
// Writes the name once and uses it twice, as text for the rule's name and as the member to call,
// so the two cannot drift apart.
#define REGRA(nome) regra(#nome, &RegrasDaLinha::nome)
    TListaRegras lista;
    // The sequence of these lines is behaviour, not style. It decides which message the user sees
    // first, and some rules read what earlier ones left in the row or in the shared object, so
    // moving a line needs a look at both sides.
    lista.push_back(REGRA(DiasDaDataDoRomaneio));
    lista.push_back(REGRA(HorariosNulosViramZero));
    lista.push_back(REGRA(RotinaPadraoDeBloqueioPorInadimplencia));
    lista.push_back(REGRA(SeriesNfeDoProdutorRural));
    lista.push_back(REGRA(CamposDoBloqueioPorInatividade));
    lista.push_back(REGRA(BaixaEInstrucaoDoCancelamentoDeNota));
    lista.push_back(REGRA(LinhaDeProdutoDoPedidoWeb));
    lista.push_back(REGRA(TrechoDoConsumidorFinal));
    lista.push_back(REGRA(LoteEValidadeDaRecepcao));
    lista.push_back(REGRA(CategoriasDeFreteETransferenciaAtivas));
    lista.push_back(REGRA(RazaoSocialDaEmpresa));
    lista.push_back(REGRA(SituacoesDeClientePorCodigo));
    lista.push_back(REGRA(VisualizarTipoDeAgente));
    lista.push_back(REGRA(EspeciesDeTituloEContaDoIcmsSt));
    lista.push_back(REGRA(TipoDeBaixaDoAbatimentoNaDevolucao));
    lista.push_back(REGRA(GuiaDoIcmsStAntecipadoCompleta));
    lista.push_back(REGRA(ObjetoDeCustoDaContaDoIcmsSt));
    lista.push_back(REGRA(CategoriaDeViagem));
    lista.push_back(REGRA(CategoriaDeSaidaDeTransferencia));
    lista.push_back(REGRA(ContasEmpenhosECategoriasDeEntrada));
    lista.push_back(REGRA(NumerosDeTabelaDePreco));
    lista.push_back(REGRA(TipoMovDaRemessaParaArmazenagem));
    lista.push_back(REGRA(ImportacaoDeNotaDeSaida));
    lista.push_back(REGRA(LimiteDeQuebraDePeso));
    lista.push_back(REGRA(EspecieDeComissaoDoCancelamento));
    lista.push_back(REGRA(EstornoDoContaCorrenteDoAgente));
    lista.push_back(REGRA(EmitenteDoConhecimento));
    lista.push_back(REGRA(LayoutsAtivos));
    lista.push_back(REGRA(TipoMovDoEstornoDeEstoque));
    lista.push_back(REGRA(DiasDeCanhotoPendente));
    lista.push_back(REGRA(DespesaDeDescarga));
    lista.push_back(REGRA(DespesaDeTaxaDeEntrega));
    lista.push_back(REGRA(AlmoxarifadoPadraoDaRecepcao));
    lista.push_back(REGRA(CondicaoDeDescontoPorCliente));
    lista.push_back(REGRA(EntidadesAtivas));
    // The notification jobs are placed after the entity checks, so a refusal by a rule above keeps
    // them from being reached.
    Acrescenta(lista, RegrasJobsNotificacao());
    lista.push_back(REGRA(IntegracaoSafeTrace));
    // The credit jobs follow the Safe Trace rule, whose refusal therefore keeps them from running.
    // The rules below come after both groups of jobs and can still refuse the save.
    Acrescenta(lista, RegrasJobsCredito());
    lista.push_back(REGRA(EspecieDeCobrancaPadrao));
    lista.push_back(REGRA(DespesaDePedagio));
    lista.push_back(REGRA(DiasDaCotaDeFaturamento));
    lista.push_back(REGRA(HorarioDeSaidaSoNoMetodoM));
    lista.push_back(REGRA(PreCadastroComercialCompleto));
    lista.push_back(REGRA(TituloDoFundeinfraCompleto));
    lista.push_back(REGRA(TipoDeCadastro));
    lista.push_back(REGRA(HorarioDeDigitacaoDePedidos));
    lista.push_back(REGRA(AutoTextoDaLiberacaoDePreco));
    lista.push_back(REGRA(DestinoDaRecepcaoAutomatica));
    lista.push_back(REGRA(ControleDeDataDeFaturamento));
    lista.push_back(REGRA(AutoTextoDeLogistica));
    lista.push_back(REGRA(BloqueioNaDevolucao));
    lista.push_back(REGRA(ContaCorrenteFlex));
    lista.push_back(REGRA(IntegracaoMultiCte));
#undef REGRA
    return lista;
}

// ---- screen side ----------------------------------------------------------------------------

void TF_ParametrosVenda::MainTableBeforePost(TDataSet *)
{
    // The list is built anew for each post, so the ledger setting and the issuer remembered by one
    // save are not reused by the next.
    ExecutaRegras(RegrasGravacao());
}

bool TF_ParametrosVenda::ValidaTrechoConsumidorFinal()
{
    QString texto;
    // The text on the screen is preferred to the column, so the check sees what the user has in
    // the memo. The column is read when the editor is closed or has no such memo; if neither is
    // there, the text stays empty and passes.
    if (F_ParametrosVendaDetalhe) {
        if (auto *memo = dynamic_cast<TControl *>(F_ParametrosVendaDetalhe->FindComponent(QStringLiteral("mmDados"))))
            texto = memo->Text();
        else if (TField *f = MainTable->FindField(QStringLiteral("DADOS_ADICIONAIS_DANFE")))
            texto = f->AsString();
    } else if (TField *f = MainTable->FindField(QStringLiteral("DADOS_ADICIONAIS_DANFE"))) {
        texto = f->AsString();
    }
    // indexOf gives -1 for a marker that is not in the text, and the test below relies on that for
    // its missing cases.
    const int inicio = texto.indexOf(QLatin1String("<inicio_trecho_consumidor_final>"));
    const int fim = texto.indexOf(QLatin1String("<final_trecho_consumidor_final>"));
    // Start at 10 and end at 60 passes; start at 40 and end at 10 is refused. Start at 10 without
    // an end marker is refused too, since -1 is below 10. Without a start marker the check passes,
    // even if an end marker is present.
    if (inicio >= 0 && fim <= inicio) {
        MessageDlg(QStringLiteral("Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor final.")
                       + QStringLiteral("\r\n")
                       + QStringLiteral("A variável <inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável <final_trecho_consumidor_final> "),
                   mtWarning, mbOK);
        return false;
    }
    return true;
}
