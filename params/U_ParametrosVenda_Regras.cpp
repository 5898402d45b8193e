// The ordered save sequence of a parameter row (before post): derived columns, checks against
// the row itself and the database, and, at two places, the database jobs the row switches on.
// The first failed check shows its message and aborts the post silently; the row stays in edit
// with what the steps already filled.
#include "U_ParametrosVenda.h"

#include <U_Conversoes.h>
#include <U_Global_Library.h>
#include <U_MIRVO7.h>

#include <core/exceptions.h>
#include <core/formatsettings.h>
#include <core/formatting.h>
#include <db/field.h>
#include <ui/application.h>
#include <ui/dialogs.h>
#include <ui/stdctrls.h>

#include <QDate>

#include <cmath>

namespace {

const QString kAutoTextoSafeTrace = QStringLiteral("ID_AUTO_TEXTO_SAFE_TRACE");

}   // namespace

class TF_ParametrosVenda::RegrasGravacao {
public:
    explicit RegrasGravacao(TF_ParametrosVenda *tela) : t(tela), m(tela->MainTable) {}

    TF_ParametrosVenda *t;
    TFDQuery *m;

    // ---- the row ----------------------------------------------------------------------------
    TField *Campo(const QString &nome) const { return m->FieldByName(nome); }
    bool Existe(const QString &nome) const { return m->FindField(nome) != nullptr; }
    QVariant V(const QString &nome) const
    {
        TField *f = m->FindField(nome);
        return f ? f->Value() : QVariant();
    }
    // A null number reads 0, a null text "".
    double N(const QString &nome) const
    {
        TField *f = m->FindField(nome);
        if (!f || f->IsNull())
            return 0;
        bool ok = false;
        const double d = f->Value().toDouble(&ok);
        return ok ? d : VariantParaNumero(f->Value());
    }
    QString S(const QString &nome) const
    {
        TField *f = m->FindField(nome);
        return f ? f->AsString() : QString();
    }
    bool Vazio(const QString &nome) const { return S(nome).trimmed().isEmpty(); }
    void Poe(const QString &nome, const QVariant &valor)
    {
        if (TField *f = m->FindField(nome))
            f->SetValue(valor);
    }
    bool Novo() const { return m->State() == dsInsert; }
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
        return F_ParametrosVendaDetalhe ? F_ParametrosVendaDetalhe->FindComponent(nome) : nullptr;
    }
    QString TextoControle(const QString &nome) const
    {
        if (auto *c = dynamic_cast<TControl *>(Componente(nome)))
            return c->Text();
        return QString();
    }
    TDataSet *QueryEditor(const QString &nome) const
    {
        if (!F_ParametrosVendaDetalhe)
            return nullptr;
        if (auto *ds = dynamic_cast<TDataSet *>(F_ParametrosVendaDetalhe->FindObject(nome)))
            return ds;
        return dynamic_cast<TDataSet *>(Componente(nome));
    }
    IParametrosVendaDetalhe *Editor() const
    {
        return dynamic_cast<IParametrosVendaDetalhe *>(F_ParametrosVendaDetalhe);
    }
    int PlanoContasUnificado() const
    {
        if (IParametrosVendaDetalhe *e = Editor())
            return e->plano_contas_unificado();
        return int(VariantParaNumero(ValorConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO"))));
    }
    bool TemFoco(const QString &nome) const
    {
        TComponent *c = Componente(nome);
        return c && F_ParametrosVendaDetalhe->ActiveControl() == c;
    }
    // Focus X: only when it can take the focus (its tab is showing).
    void Foca(const QString &nome)
    {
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
        QList<TTabSheet *> abas;
        for (TWinControl *p = c->Parent(); p; p = p->Parent())
            if (auto *aba = dynamic_cast<TTabSheet *>(p))
                abas.prepend(aba);
        for (TTabSheet *aba : abas)
            if (aba->PageControl())
                aba->PageControl()->SetActivePage(aba);
        Foca(nome);
    }
    void MostraAbaFaturamentoEFoca(const QString &grade)
    {
        if (auto *paginas = dynamic_cast<TPageControl *>(Componente(QStringLiteral("PageControl1"))))
            paginas->SetActivePageIndex(3);
        Foca(grade);
    }

    // ---- messages ---------------------------------------------------------------------------
    [[noreturn]] void Erro(const QString &texto)
    {
        MessageDlg(texto, mtError, mbOK);
        Abort();
    }
    [[noreturn]] void Aviso(const QString &texto)
    {
        MessageDlg(texto, mtWarning, mbOK);
        Abort();
    }

    // ---- lookups ----------------------------------------------------------------------------
    QVariant Busca(const QString &tabela, const QString &coluna, const QString &chave,
                   const QVariant &valor, const QString &condicao = QString())
    {
        return BuscaValorCampo(tabela, coluna, chave, valor, condicao);
    }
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
    bool EmpenhoValido(const QVariant &empenho)
    {
        return TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_GER.EMPENHO"),
                         QStringLiteral(" WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1"),
                         QStringLiteral("   AND CODIGO_EMPENHO = :EMPENHO")},
                        {{QStringLiteral("EMPENHO"), empenho}});
    }
    // Expense type by code: only credit ("C") types. On failure clears and focuses as told.
    void TipoDespesa(const QString &codigo, const QString &chave, const QStringList &limpar,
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
        if (q.IsEmpty())
            falha = naoEncontrado;
        else if (q.FieldByName(QStringLiteral("TIPO_DESPESA"))->AsString() != QLatin1String("C"))
            falha = QStringLiteral("Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.");
        if (!falha.isEmpty()) {
            for (const QString &c : limpar)
                Poe(c, QVariant());
            MessageDlg(falha, mtWarning, mbOK);
            if (!controle.isEmpty())
                Foca(controle);
            Abort();
        }
        Poe(chave, q.FieldByName(QStringLiteral("SEQUENCIAL_TIPO_DESPESA"))->Value());
        if (!descricao.isEmpty())
            Poe(descricao, q.FieldByName(QStringLiteral("DESCRICAO"))->Value());
    }

    void Executa();
    void Passos1a39();
    void Passo41();
    void Passos43a57();
};

// ---- steps 1 to 39 ------------------------------------------------------------------------------

void TF_ParametrosVenda::RegrasGravacao::Passos1a39()
{
    // 1
    if (N(QStringLiteral("LIMITA_DATA_ROMANEIO")) == 1 && N(QStringLiteral("DIAS_DATA_ROMANEIO")) <= 0)
        Erro(QStringLiteral("Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0"));
    // 2
    if (V(QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO")).isNull())
        Poe(QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO"), 0);
    if (V(QStringLiteral("HORA_BLOQUEIO_INATIVIDADE")).isNull())
        Poe(QStringLiteral("HORA_BLOQUEIO_INATIVIDADE"), 0);
    // 3
    if (N(QStringLiteral("PROCESSA_BLOQUEIO_AUTOMATICO")) == 1 && Vazio(QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA")))
        Poe(QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA"), QStringLiteral("MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA"));
    // 4, 5
    auto serie = [this](const QString &campo, const QString &msg) {
        if (S(campo).trimmed().isEmpty())
            return;
        const double v = N(campo);
        if (v < 920 || v > 969)
            Erro(msg);
    };
    serie(QStringLiteral("SERIE_NFE_ENT_PRODUTOR_RURAL"),
          QStringLiteral("Série de NF-e Entrada Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"));
    serie(QStringLiteral("SERIE_NFE_SAI_PRODUTOR_RURAL"),
          QStringLiteral("Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"));
    // 6
    if (N(QStringLiteral("PROCESSA_BLOQUEIO_INATIVIDADE")) == 1) {
        if (Vazio(QStringLiteral("QUANTIDADE_DIAS_DESBLOQUEADO")))
            Erro(QStringLiteral("Por Favor preencha o campo \" Desbloqueado a mais de \" na aba Bloqueio / Desbloqueio Cliente"));
        if (Vazio(QStringLiteral("ULTIMA_COMPRA_REALIZADA")))
            Erro(QStringLiteral("Por Favor preencha o campo \" Ultima Compra Realizada a mais de \" na aba Bloqueio / Desbloqueio Cliente"));
    }
    // 7, 8
    if (Vazio(QStringLiteral("CODIGO_BAIXA_CANCELAMENTO_NOTA")))
        Erro(QStringLiteral("É necessário informar o \"Tipo Baixa\", aba Faturamento / Cancelamento Nota. Verifique!"));
    if (Vazio(QStringLiteral("CODIGO_INSTRUCAO_CANCELAMENTO")))
        Erro(QStringLiteral("É necessário informar a \"Instrução\", aba Faturamento / Cancelamento Nota. Verifique!"));
    // 9
    if (V(QStringLiteral("VALIDA_LINHA_PROD_PEDIDO_WEB")).isNull())
        Poe(QStringLiteral("VALIDA_LINHA_PROD_PEDIDO_WEB"), 0);
    // 10
    if (!t->ValidaTrechoConsumidorFinal())
        Abort();
    // 11
    if (N(QStringLiteral("UTILIZA_NUMERO_LOTE_RECEPCAO")) == 0)
        Poe(QStringLiteral("OBRIGA_NUMERO_LOTE_RECEPCAO"), 0);
    if (N(QStringLiteral("UTILIZA_DATA_VALIDADE_RECEPCAO")) == 0)
        Poe(QStringLiteral("OBRIGA_DATA_VALIDADE_RECEPCAO"), 0);
    // 12, 13
    auto categoria = [this](const QString &campo, const QString &controle) {
        const QVariant antigo = Guardado(campo);
        const bool mudou = antigo.isNull() != V(campo).isNull()
                           || (!antigo.isNull() && antigo.toString() != V(campo).toString());
        if ((Novo() || mudou) && !CategoriaPedidoAtiva(N(campo))) {
            Foca(controle);
            Abort();
        }
    };
    categoria(QStringLiteral("CATEGORIA_FRETE_SAIDA"), QStringLiteral("DBEdit58"));
    categoria(QStringLiteral("CATEGORIA_TRANSFERENCIA"), QStringLiteral("DBEdit57"));
    // 14
    if (TDataSet *empresa = QueryEditor(QStringLiteral("Q_Empresa")); empresa && empresa->Active())
        if (TField *nome = empresa->FindField(QStringLiteral("NOME")))
            Poe(QStringLiteral("RAZAO_SOCIAL"), nome->Value());
    // 15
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
    // 16
    {
        auto *agentes = dynamic_cast<TQuery *>(QueryEditor(QStringLiteral("Q_Permissao_Agente")));
        bool temAgentes;
        if (agentes) {
            agentes->Close();
            if (agentes->Params().FindParam(QStringLiteral("ID_PARAMETRO")))
                agentes->ParamByName(QStringLiteral("ID_PARAMETRO"))->SetAsFloat(Empresa());
            agentes->Open();
            temAgentes = !agentes->IsEmpty();
        } else {
            temAgentes = TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_VEN.PERMISSAO_TIPO_AGENTE"),
                                   QStringLiteral(" WHERE ID_PARAMETRO = :EMPRESA")},
                                  {{QStringLiteral("EMPRESA"), Empresa()}});
        }
        Poe(QStringLiteral("VISUALIZAR_TIPO_AGENTE"), temAgentes ? 1 : 0);
    }
    // 17
    auto especie = [this](const QString &destino, const QString &codigo) {
        Poe(destino, Busca(QStringLiteral("MIRVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                           QStringLiteral("CODIGO_ESPECIE"), V(codigo)));
    };
    especie(QStringLiteral("ESPECIE_TITULO_ICMS"), QStringLiteral("CODIGO_ESPECIE"));
    especie(QStringLiteral("ESPECIE_TITULO_ICMSST_ANT"), QStringLiteral("CODIGO_ESPECIE_ANT"));
    especie(QStringLiteral("ESPECIE_TITULO_MEIA_NOTA"), QStringLiteral("CODIGO_ESPECIE_MEIA_NOTA"));
    Poe(QStringLiteral("CONTA_CONTABIL_ICMSST_ANT"),
        Busca(QStringLiteral("MIRVO_FIS.CONTA_CONTABIL"), QStringLiteral("CODIGO_CONTA_CONTABIL"),
              QStringLiteral("CONTA"), V(QStringLiteral("CONTA"))));
    // 18
    if (N(QStringLiteral("ABATIMENTO_TITULO_DEVOLUCAO")) == 1 && Vazio(QStringLiteral("CODIGO_BAIXA_DEVOLUCAO"))) {
        MessageDlg(QStringLiteral("Se utiliza Abatimento de Título na Devolução, é necessário informar o Tipo de Baixa!"),
                   mtError, mbOK);
        Foca(QStringLiteral("DBEdit23"));
        Abort();
    }
    // 19, 20
    const QString msgGrupoSt = QStringLiteral(
        "Se algum campo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado estiver preenchido, os demais também deverão conter valores! ");
    {
        const bool todosVazios = N(QStringLiteral("EMPRESA_LOCAL_ICMSST_ANT")) <= 0 && N(QStringLiteral("CONTA")) <= 0
                                 && Vazio(QStringLiteral("CODIGO_ESPECIE_ANT"));
        const bool todosCheios = !V(QStringLiteral("EMPRESA_LOCAL_ICMSST_ANT")).isNull()
                                 && !Vazio(QStringLiteral("CONTA")) && !Vazio(QStringLiteral("CODIGO_ESPECIE_ANT"));
        if (!todosVazios && !todosCheios)
            Erro(msgGrupoSt);
    }
    const int unificado = PlanoContasUnificado();
    if (unificado == 0 && !Vazio(QStringLiteral("CONTA")) && Vazio(QStringLiteral("OBJETO_CUSTO_ICMSST_ANT")))
        Erro(msgGrupoSt);
    // 21
    if (TDataSet *contaAnt = QueryEditor(QStringLiteral("Q_ContaContabilAnt")); contaAnt && contaAnt->Active() && unificado == 1) {
        auto campo = [contaAnt](const QString &n) {
            TField *f = contaAnt->FindField(n);
            return f ? f->AsFloat() : 0.0;
        };
        if (campo(QStringLiteral("POSSUI_CENTRO_CUSTO")) == 1 && !Vazio(QStringLiteral("CONTA"))
            && Vazio(QStringLiteral("OBJETO_CUSTO_ICMSST_ANT")))
            Erro(QStringLiteral("É necessário informar o Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado! "));
        if (campo(QStringLiteral("POSSUI_OBJETO_CUSTO")) >= 1 && !Vazio(QStringLiteral("CONTA"))) {
            TField *conta = contaAnt->FindField(QStringLiteral("CODIGO_CONTA_CONTABIL"));
            if (!ObjetoCustoPermitido(V(QStringLiteral("OBJETO_CUSTO_ICMSST_ANT")), conta ? conta->Value() : QVariant()))
                Erro(QStringLiteral("Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
    }
    // 22
    Poe(QStringLiteral("ID_CATEGORIA_VIAGEM"),
        Busca(QStringLiteral("MIRVO_FRO.CATEGORIA_VIAGEM"), QStringLiteral("ID_CATEGORIA_VIAGEM"),
              QStringLiteral("CODIGO"), V(QStringLiteral("CODIGO_CATEGORIA_VIAGEM"))));
    // 23
    if (!Vazio(QStringLiteral("CATEGORIA_TRANSFERENCIA"))
        && !TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_VEN.CATEGORIA_PEDIDO"),
                      QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND OPERACAO = 'R'")},
                     {{QStringLiteral("CATEGORIA"), V(QStringLiteral("CATEGORIA_TRANSFERENCIA"))}}))
        Erro(QStringLiteral("Categoria de Saída de Transferência inválida! "));
    // 24
    if (unificado == 1) {
        if (IParametrosVendaDetalhe *e = Editor())
            e->verifica_conta_contabil(V(QStringLiteral("EMPENHO_ICMS")));
        if (TDataSet *conta = QueryEditor(QStringLiteral("Q_ContaContabil")); conta && conta->Active()) {
            TField *possui = conta->FindField(QStringLiteral("POSSUI_OBJETO_CUSTO"));
            TField *codigo = conta->FindField(QStringLiteral("CODIGO_CONTA_CONTABIL"));
            if (possui && possui->AsFloat() >= 1
                && !ObjetoCustoPermitido(V(QStringLiteral("OBJETO_CUSTO_ICMS")), codigo ? codigo->Value() : QVariant()))
                Erro(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
        auto empenho = [this](const QString &campo, const QString &msg) {
            if (!Vazio(campo) && !EmpenhoValido(V(campo)))
                Erro(msg);
        };
        empenho(QStringLiteral("EMPENHO_ICMS"),
                QStringLiteral("Conta Contábil ICMS inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
        auto categoriaEntrada = [this](const QString &campo, const QString &msg) {
            if (Vazio(campo))
                return;
            const QVariant ativa = Busca(QStringLiteral("MIRVO_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("ATIVA"),
                                         QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), V(campo));
            if (VariantParaNumero(ativa) == 0)
                Erro(msg);
        };
        categoriaEntrada(QStringLiteral("CATEGORIA_FRETE_VENDA"), QStringLiteral("Categoria de Entrada de venda não está ativa! "));
        categoriaEntrada(QStringLiteral("CATEGORIA_FRETE_TRANSFERENCIA"), QStringLiteral("Categoria de Entrada de transferência não está ativa! "));
        categoriaEntrada(QStringLiteral("CATEGORIA_ENTRADA"), QStringLiteral("Categoria de Entrada não está ativa! "));
        empenho(QStringLiteral("EMPENHO_FRETE"),
                QStringLiteral("Conta Contábil Frete inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
        const QString msgReceber = QStringLiteral(
            "Conta Contábil para o Titulo a Receber de Frete inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
        empenho(QStringLiteral("EMPENHO_RECEBER_DE_FRETE"), msgReceber);
        empenho(QStringLiteral("EMPENHO_RECEBER_FE_FRETE"), msgReceber);
    }
    // 25
    if (IParametrosVendaDetalhe *e = Editor())
        e->ExisteInconsistenciaNumeroTabela(N(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")) == 1, Empresa());
    // 26
    if (N(QStringLiteral("UTILIZA_REMESSA_ARMAZENAGEM")) == 1 && Vazio(QStringLiteral("TIPO_MOV_ARMAZENAGEM")))
        Erro(QStringLiteral("A opção Utiliza Remessa Armazenagem está preenchida! Informe o campo Tipo Mov. Estoque corretamente ! "));
    // 27
    if (N(QStringLiteral("GERA_ESTOQUE_IMPORTACAO_NOTA")) == 1) {
        if (Vazio(QStringLiteral("ALMOXARIFADO_ESTOQUE_NOTA")))
            Erro(QStringLiteral("É necessário informar o Almoxarifado corretamente na \"Aba Importação Nota Saída\" ! "));
        if (Vazio(QStringLiteral("TIPO_MOVIMENTACAO_IMPORTACAO")))
            Erro(QStringLiteral("É necessário informar o Tipo de Movimentação corretamente na \"Aba Importação Nota Saída\" ! "));
    }
    // 28
    if (Vazio(QStringLiteral("LIMITE_QUEBRA_PESO")))
        Poe(QStringLiteral("LIMITE_QUEBRA_PESO"), 0);
    // 29
    if (Vazio(QStringLiteral("CODIGO_ESPECIE_CREDITO")))
        Poe(QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO"), QVariant());
    else {
        const QVariant chave = Busca(QStringLiteral("MIRVO_FIN.ESPECIE_COMISSAO"), QStringLiteral("SEQUENCIAL_ESPECIE_COMISSAO"),
                                     QStringLiteral("CODIGO_ESPECIE"), V(QStringLiteral("CODIGO_ESPECIE_CREDITO")));
        Poe(QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO"), chave.isNull() ? QVariant() : QVariant(VariantParaNumero(chave)));
    }
    // 30
    if (!Vazio(QStringLiteral("OCORRENCIA_PAGAR_CANCELAMENTO")) && Vazio(QStringLiteral("ESPECIE_COMISSAO_CANCELAMENTO")))
        Erro(QStringLiteral("Não foi configurado a espécie de estorno do conta corrente agente para os casos de devolução com titulo a pagar! "));
    // 31
    QVariant entidadeEmitente;
    if (!Vazio(QStringLiteral("CODIGO_EMITENTE"))) {
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL({QStringLiteral("SELECT E.ID_ENTIDADE FROM MIRVO_VEN.ENTIDADE E"),
                  QStringLiteral("  JOIN MIRVO_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE"),
                  QStringLiteral(" WHERE E.CODIGO_ENTIDADE = :CODIGO AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1")});
        q.ParamByName(QStringLiteral("CODIGO"))->SetValue(V(QStringLiteral("CODIGO_EMITENTE")));
        q.Open();
        if (q.IsEmpty()) {
            if (!TemFoco(QStringLiteral("edtEmitente"))) {
                MessageDlg(QStringLiteral("ATENÇÃO! Emitente não localizado, por favor verifique!"), mtWarning, mbOK);
                Foca(QStringLiteral("edtEmitente"));
            }
            Abort();
        }
        entidadeEmitente = q.Fields(0)->Value();
        Poe(QStringLiteral("EMITENTE_ID_ENTIDADE"), entidadeEmitente);
    }
    // 32
    struct Layout {
        QString coluna, rotulo, aba, controle;
    };
    const Layout layouts[] = {
        {QStringLiteral("ID_LAYOUT_TESTEIRA_RECEPCAO"), QStringLiteral("Layout Testeira"), QStringLiteral("Recepção de Produtos"), QStringLiteral("dbLayoutTesteira")},
        {QStringLiteral("ID_LAYOUT_TENDAL_RECEPCAO"), QStringLiteral("Layout Tendal"), QStringLiteral("Recepção de Produtos"), QStringLiteral("dbLayoutTendal")},
        {QStringLiteral("LAYOUT_ETQ_CLIENTE_EXPEDICAO"), QStringLiteral("Layout Etiqueta"), QStringLiteral("Expedição"), QStringLiteral("cxDBVerticalGrid1")},
    };
    for (const Layout &l : layouts) {
        if (N(l.coluna) == 0 || LayoutExpAtivo(N(l.coluna)) != 0)
            continue;
        if (!TemFoco(l.controle)) {
            const QString texto = l.controle == QLatin1String("cxDBVerticalGrid1") ? S(l.coluna) : TextoControle(l.controle);
            MessageDlg(QStringLiteral("O \"%1\" (%2) da aba \"%3\" encontra-se inativo! Por favor, verifique! ")
                           .arg(l.rotulo, texto, l.aba),
                       mtWarning, mbOK);
            MostraAbaEFoca(l.controle);
        }
        Abort();
    }
    // 33
    if (!Vazio(QStringLiteral("TIPO_MOV_ESTOQUE_CANCELAMENTO"))
        && !TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_MAT.TIPO_MOVIMENTACAO T"),
                      QStringLiteral("  JOIN MIRVO_MAT.ESPECIE E ON E.CODIGO_ESPECIE = T.CODIGO_ESPECIE"),
                      QStringLiteral(" WHERE T.CODIGO_TIPO_MOVIMENTACAO = :TIPO AND T.OPERACAO = 'E'"),
                      QStringLiteral("   AND E.INCIDE_VALOR_CUSTO = 0 AND E.SOBREPOR_VALOR_CUSTO = 0")},
                     {{QStringLiteral("TIPO"), V(QStringLiteral("TIPO_MOV_ESTOQUE_CANCELAMENTO"))}}))
        Erro(QStringLiteral("Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de Entrada e que não incida no Custo Médio. "));
    // 34
    if (N(QStringLiteral("IMPRIME_CANHOTO_PENDENTE_FAT")) == 1 && N(QStringLiteral("CANHOTO_PENDENTE_DIAS")) < 0)
        Erro(QStringLiteral("ATENÇÃO! A Quantidade de dias Pendentes deverá ser maior ou igual a zero. Por favor verifique."));
    // 35
    if (!Vazio(QStringLiteral("CODIGO_DESPESA_DESCARGA")))
        TipoDespesa(QStringLiteral("CODIGO_DESPESA_DESCARGA"), QStringLiteral("SEQUENCIAL_TIPO_DESPESA_DESCAR"),
                    {QStringLiteral("DESCRICAO_DESPESA_DESCARGA"), QStringLiteral("SEQUENCIAL_TIPO_DESPESA_DESCAR")},
                    QStringLiteral("edtDespesaDescarga"), QStringLiteral("Tipo Despesa inválido ou não cadastrado."));
    // 36
    if (N(QStringLiteral("TAXA_ENTREGA_SETOR")) != 1) {
        Poe(QStringLiteral("DESPESA_TAXA_ENTREGA"), QVariant());
    } else if (Vazio(QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA"))) {
        MessageDlg(QStringLiteral("ATENÇÃO! É obrigatório informar a Despesa Taxa Entrega. Por favor verifique."), mtError, mbOK);
        Foca(QStringLiteral("edtDespesaTaxaEntrega"));
        Abort();
    } else {
        TipoDespesa(QStringLiteral("CODIGO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESPESA_TAXA_ENTREGA"),
                    {QStringLiteral("DESCRICAO_DESPESA_TAXA_ENTREGA"), QStringLiteral("DESPESA_TAXA_ENTREGA")},
                    QStringLiteral("edtDespesaTaxaEntrega"), QStringLiteral("Tipo Despesa Taxa Entrega inválido ou não cadastrado."));
    }
    // 37
    if (N(QStringLiteral("UTILIZA_ALMOX_PADRAO_RECEPCAO")) == 1) {
        if (N(QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO")) == 0)
            Aviso(QStringLiteral("É Necessário Informar o Almoxarifado Padrão para a Recepção, verifique a aba Recepção Produtos!"));
        if (!TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_MAT.V_ALMOXARIFADO"),
                       QStringLiteral(" WHERE CODIGO_ALMOXARIFADO = :ALMOX AND CODIGO_EMPRESA = :EMPRESA")},
                      {{QStringLiteral("ALMOX"), V(QStringLiteral("ALMOXARIFADO_PADRAO_RECEPCAO"))},
                       {QStringLiteral("EMPRESA"), Empresa()}}))
            Aviso(QStringLiteral("Almoxarifado Informado na Recepção não Pertence a esta Empresa!"));
    }
    // 38
    if (S(QStringLiteral("CONDICAO_DESCONTO")) == QLatin1String("C")
        && TemLinha({QStringLiteral("SELECT CODIGO_CLIENTE FROM MIRVO_VEN.CONDICAO_DESCONTO"),
                     QStringLiteral(" WHERE CODIGO_EMPRESA = :EMPRESA"),
                     QStringLiteral(" GROUP BY CODIGO_CLIENTE HAVING COUNT(*) > 1")},
                    {{QStringLiteral("EMPRESA"), Empresa()}}))
        Erro(QStringLiteral("Não é possível definir a Condição de Desconto por Cliente pois no cadastro de Desconto por Condição existem clientes cadastrados mais de uma vez! Verifique!"));
    // 39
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
        if (Vazio(e.coluna) || N(e.coluna) == 0)
            continue;
        const QVariant chave = e.tabela.isEmpty() ? entidadeEmitente
                                                  : Busca(e.tabela, QStringLiteral("ID_ENTIDADE"), e.chave, S(e.coluna));
        if (EntidadeAtiva(VariantParaNumero(chave)) == 0)
            Erro(e.msg);
    }
}

// ---- step 41 --------------------------------------------------------------------------------

void TF_ParametrosVenda::RegrasGravacao::Passo41()
{
    const QStringList campos = {QStringLiteral("HOST_SAFE_TRACE"), QStringLiteral("URL_SAFE_TRACE"),
                                QStringLiteral("USUARIO_SAFE_TRACE"), QStringLiteral("SENHA_SAFE_TRACE"),
                                QStringLiteral("DESTINATARIO_SAFE_TRACE")};
    if (N(QStringLiteral("INTEGRA_SAFE_TRACE")) != 0) {
        bool falta = N(kAutoTextoSafeTrace) <= 0;
        for (const QString &c : campos)
            falta = falta || Vazio(c);
        TDataSet *clientes = QueryEditor(QStringLiteral("Q_ClientesSafeTrace"));
        if (!clientes || !clientes->Active() || clientes->IsEmpty())
            falta = true;
        if (falta)
            Aviso(QStringLiteral("Atenção! O parâmetro Realiza Integração Safe Trace está marcado, portando é necessário preencher todos os campos referênte a Integração e adicionar os clientes que ativos na integração."));
        return;
    }
    for (const QString &c : campos)
        Poe(c, QVariant());
    Poe(kAutoTextoSafeTrace, QVariant());
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("BEGIN"),
              QStringLiteral("  IF NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS"),
              QStringLiteral("                  WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA AND INTEGRA_SAFE_TRACE = 1) THEN"),
              QStringLiteral("    UPDATE MIRVO_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 0 WHERE ATIVO_SAFE_TRACE = 1;"),
              QStringLiteral("  END IF;"),
              QStringLiteral("END;")});
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(Empresa());
    q.ExecSQL();
}

// ---- steps 43 to 57 -------------------------------------------------------------------------

void TF_ParametrosVenda::RegrasGravacao::Passos43a57()
{
    // 43
    if (N(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0) {
        if (Vazio(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO")))
            Aviso(QStringLiteral("Atenção! O parâmetro Buscar Espécie de Cobrança da Última Venda Faturada está marcado, portando é necessário preencher o campo Espécie Cobrança Padrão. "));
    } else {
        Poe(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO"), QVariant());
    }
    // 44
    if (N(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")) != 3) {
        Poe(QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"), QVariant());
        Poe(QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"), QVariant());
        Poe(QStringLiteral("CODIGO_DESPESA_PEDAGIO"), QVariant());
    } else if (!Vazio(QStringLiteral("CODIGO_DESPESA_PEDAGIO"))) {
        TipoDespesa(QStringLiteral("CODIGO_DESPESA_PEDAGIO"), QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"),
                    {QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"), QStringLiteral("ID_TIPO_DESPESA_PEDAGIO")}, QString(),
                    QStringLiteral("Tipo Despesa inválido ou não cadastrado."), QStringLiteral("DESCRICAO_DESPESA_PEDAGIO"));
    }
    // 45
    if (N(QStringLiteral("COTA_FATURAMENTO_ATE")) == 1 && (Vazio(QStringLiteral("COTA_QUANTIDADE_DIAS")) || N(QStringLiteral("COTA_QUANTIDADE_DIAS")) <= 0)) {
        MessageDlg(QStringLiteral("ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior que zero. Por favor verifique."), mtWarning, mbOK);
        MostraAbaFaturamentoEFoca(QStringLiteral("DBVerticalGrid_Faturamento"));
        Abort();
    }
    // 46
    if (N(QStringLiteral("HORA_SAIDA_FATURAMENTO")) == 1 && !t->Fn_CalculoFaturamentoMetodoM()) {
        MessageDlg(QStringLiteral("Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\""), mtWarning, mbOK);
        MostraAbaFaturamentoEFoca(QStringLiteral("DBVerticalGrid_Faturamento"));
        Abort();
    }
    // 47
    if (N(QStringLiteral("OBRIG_INF_ADIC_PRE_CADASTRO")) == 1) {
        for (const char *c : {"CODIGO_TIPO_CLIENTE", "ID_CLIENTE_TAMANHO", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_NIVEIS",
                              "ID_CLIENTE_FUNCIONARIOS", "ID_PUBLICO_VENDAS", "ID_TIPO_ATENDIMENTO"})
            if (Vazio(QLatin1String(c)))
                Erro(QStringLiteral("Se Informações Comerciais Obrigatórias no Pré Cadastro de Cliente estiver marcado, todos os campos da aba integração pré cadastro devem ser preenchidos!! "));
    }
    // 48
    if (N(QStringLiteral("GERAR_CONTRIBUICAO_FUNDEINFRA")) == 1) {
        for (const char *c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA", "CONTA_CONTABIL_FUNDEINFRA"})
            if (Vazio(QLatin1String(c)))
                Aviso(QStringLiteral("Ao marcar \"Gerar Título Pagar Recolhimento Fundeinfra\", todos os campos para geração do Título a Pagar devem ser preenchidos!! "));
    }
    // 49
    if (Componente(QStringLiteral("DBEdittipocadastro"))) {
        const QString texto = TextoControle(QStringLiteral("DBEdittipocadastro"));
        if (texto.isEmpty()) {
            Poe(QStringLiteral("ID_TIPO_CADASTRO"), QVariant());
        } else {
            const QVariant chave = Busca(QStringLiteral("MIRVO_FIN.TIPO_CADASTRO"), QStringLiteral("ID_TIPO_CADASTRO"),
                                         QStringLiteral("CODIGO"), texto);
            if (chave.isNull()) {
                ShowMessage(QStringLiteral("Tipo Cadastro não encontrado!"));
                Foca(QStringLiteral("DBEdittipocadastro"));
                Abort();
            }
            if (VariantParaNumero(chave) != N(QStringLiteral("ID_TIPO_CADASTRO")) || V(QStringLiteral("ID_TIPO_CADASTRO")).isNull()) {
                TFDQuery q;
                q.SetConnection(ConexaoModulo());
                q.SetSQL({QStringLiteral("SELECT T.CODIGO FROM MIRVO_FIN.TIPO_CADASTRO_USUARIO U"),
                          QStringLiteral("  JOIN MIRVO_FIN.TIPO_CADASTRO T ON T.ID_TIPO_CADASTRO = U.ID_TIPO_CADASTRO"),
                          QStringLiteral(" WHERE T.CODIGO = :CODIGO AND U.USUARIO = :USUARIO")});
                q.ParamByName(QStringLiteral("CODIGO"))->SetAsString(texto);
                q.ParamByName(QStringLiteral("USUARIO"))->SetAsString(UsuarioBanco());
                q.Open();
                if (q.IsEmpty() || q.Fields(0)->AsString() != texto)
                    MessageDlg(QStringLiteral("Você não possui Permissão para Alterar o Tipo Cadastro!"), mtWarning, mbOK);
                else
                    Poe(QStringLiteral("ID_TIPO_CADASTRO"), chave);
            }
        }
    }
    // 50
    if (N(QStringLiteral("ATIVA_HORARIO_PEDIDOS")) == 1) {
        if (V(QStringLiteral("HORA_INICIAL")).isNull())
            Erro(QStringLiteral("Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi configurado, por favor verifique!"));
        if (V(QStringLiteral("HORA_FINAL")).isNull())
            Erro(QStringLiteral("Foi ativado a regra de horário para digitação de pedidos, e o Horário Final não foi configurado, por favor verifique!"));
        const QTime inicio = Campo(QStringLiteral("HORA_INICIAL"))->AsDateTime().time();
        const QTime fim = Campo(QStringLiteral("HORA_FINAL"))->AsDateTime().time();
        if (inicio > fim)
            Erro(QStringLiteral("Atenção! Hora inicial não pode ser maior que a hora final, por favor verifique."));
        if (inicio == fim)
            Erro(QStringLiteral("Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!"));
    }
    // 51
    if (N(QStringLiteral("UTILIZA_NOTIFICACAO_LIB_PRECO")) != 1) {
        Poe(QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"), QVariant());
        Poe(QStringLiteral("DESC_AUTO_TEXTO_LIB_PRECO"), QVariant());
    } else if (Vazio(QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"))) {
        Erro(QStringLiteral("Atenção! Não foi informado o auto texto da notificação de Agente de Vendas na Liberação de Preço Pedido, por favor verifique!"));
    } else if (!TemLinha({QStringLiteral("SELECT 1 FROM MIRVO.AUTO_TEXTO"),
                          QStringLiteral(" WHERE ID_AUTO_TEXTO = :ID AND ID_PROCESSO_NOTIFICACAO = 7")},
                         {{QStringLiteral("ID"), V(QStringLiteral("ID_AUTO_TEXTO_LIBERACAO_PRECO"))}})) {
        Aviso(QStringLiteral("Auto Texto Liberação Preço Pedido não localizado. Por favor verifique."));
    }
    // 52
    if (N(QStringLiteral("REALIZA_RECEPCAO_AUTO")) == 1 && Vazio(QStringLiteral("CODIGO_DESTINO")))
        Aviso(QStringLiteral("O parâmetro \"Realiza retorno automático do estoque\" na aba Faturamento - Cancelamento Nota, está marcado. Informe o destino recepção!"));
    // 53
    if (N(QStringLiteral("ATIVAR_CONTROLE_DT_FATURAMENTO")) == 1) {
        if (V(QStringLiteral("DATA_INICIO_CONTROLE_FAT")).isNull())
            Erro(QStringLiteral("Precisa ser informado data \"Validar Notas A Partir de\" no botão Ativar Controle Data Faturamento, Verifique!"));
        if (Campo(QStringLiteral("DATA_INICIO_CONTROLE_FAT"))->AsDateTime().date() > QDate::currentDate())
            Erro(QStringLiteral("A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data atual!"));
    }
    // 54
    if (!S(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA")).trimmed().isEmpty()) {
        const QVariant processo = Busca(QStringLiteral("MIRVO.AUTO_TEXTO"), QStringLiteral("ID_PROCESSO_NOTIFICACAO"),
                                        QStringLiteral("ID_AUTO_TEXTO"), V(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA")));
        const bool existe = TemLinha({QStringLiteral("SELECT 1 FROM MIRVO.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID")},
                                     {{QStringLiteral("ID"), V(QStringLiteral("ID_AUTO_TEXTO_LOGISTICA"))}});
        QString falha;
        if (!existe)
            falha = QStringLiteral("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.");
        else if (VariantParaNumero(processo) != 5)
            falha = QStringLiteral("ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo Logística.");
        if (!falha.isEmpty()) {
            MessageDlg(falha, mtWarning, mbOK);
            MostraAbaEFoca(QStringLiteral("edtAutoTextoEmail"));
            Abort();
        }
    }
    // 55
    if (N(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO")) == 1) {
        auto falha = [this](const QString &msg, TMsgDlgType tipo, const QString &controle) {
            MessageDlg(msg, tipo, mbOK);
            MostraAbaEFoca(controle);
            Abort();
        };
        if (Vazio(QStringLiteral("ID_SETOR_INDUSTRIA")))
            falha(QStringLiteral("Atenção! Não foi informado o Setor Responsável para a aba Recepção de Produtos- > Devolução Entrada Física."), mtError, QStringLiteral("Edit_CodigoSetor"));
        if (Vazio(QStringLiteral("ID_MOTIVO_BLOQUEIO")))
            falha(QStringLiteral("Atenção! Não foi informado o Motivo Bloqueio para a aba Recepção de Produtos- > Devolução Entrada Física."), mtError, QStringLiteral("Edt_CodigoMotivoBloqueio"));
        TFDQuery *obs = t->Q_ObservacaoBloqueioDevolucao;
        const QString observacao = obs->Active() ? obs->FieldByName(QStringLiteral("OBSERVACAO"))->AsString() : QString();
        if (observacao.trimmed().isEmpty())
            falha(QStringLiteral("Atenção! Não foi informado a Observação do Bloqueio Automático de Etiquetas Recepcionadas por Devolução para a aba Recepção de Produtos- > Devolução Entrada Física."), mtError, QStringLiteral("Memo_ObservacaoBloqueioEtiquetas"));
        auto linha = [this](const QString &tabela, const QString &colunas, const QString &chave, const QVariant &valor) {
            auto q = std::make_unique<TFDQuery>();
            q->SetConnection(ConexaoModulo());
            q->SetSQL({QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :VALOR").arg(colunas, tabela, chave)});
            q->ParamByName(QStringLiteral("VALOR"))->SetValue(valor);
            q->Open();
            return q;
        };
        auto setor = linha(QStringLiteral("MIRVO_PCP.SETOR_INDUSTRIA"), QStringLiteral("DESCRICAO, COALESCE(ATIVO, 0) ATIVO"),
                           QStringLiteral("CODIGO_SETOR"), V(QStringLiteral("CODIGO_SETOR")));
        if (setor->IsEmpty())
            falha(QStringLiteral("Setor Responsável inválido ou não cadastrado."), mtWarning, QStringLiteral("Edit_CodigoSetor"));
        if (setor->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0)
            falha(QStringLiteral("Setor Responsável ") + setor->FieldByName(QStringLiteral("DESCRICAO"))->AsString() + QStringLiteral(" inativo no sistema."),
                  mtWarning, QStringLiteral("Edit_CodigoSetor"));
        auto motivo = linha(QStringLiteral("MIRVO_PCP.MOTIVO_BLOQUEIO"), QStringLiteral("DESCRICAO, COALESCE(ATIVO, 0) ATIVO, TIPO"),
                            QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), V(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO")));
        if (motivo->IsEmpty())
            falha(QStringLiteral("Motivo Bloqueio inválido ou não cadastrado."), mtWarning, QStringLiteral("Edt_CodigoMotivoBloqueio"));
        const QString descricao = motivo->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        if (motivo->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0)
            falha(QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" inativo no sistema."), mtWarning, QStringLiteral("Edt_CodigoMotivoBloqueio"));
        if (motivo->FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("B"))
            falha(QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" não é do tipo de Bloqueio."), mtWarning, QStringLiteral("Edt_CodigoMotivoBloqueio"));
    }
    // 56
    if (N(QStringLiteral("CONTA_CORRENTE_FLEX_UTILIZA")) != 1)
        Poe(QStringLiteral("CONTA_CORRENTE_FLEX_INICIO"), QVariant());
    else if (V(QStringLiteral("CONTA_CORRENTE_FLEX_INICIO")).isNull())
        Aviso(QStringLiteral("Atenção! É necessário informar a Data Início da Conta Corrente Flex. Por favor verifique"));
    // 57
    if (N(QStringLiteral("ATIVAR_INTEGRACAO_MULTI_CTE")) != 1) {
        Poe(QStringLiteral("CODIGO_FILIAL_INTEG_MULTI_CTE"), QVariant());
        Poe(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"), QVariant());
        Poe(QStringLiteral("DESC_INTEGRACAO_API_MULTI_CTE"), QVariant());
    } else {
        if (N(QStringLiteral("CODIGO_FILIAL_INTEG_MULTI_CTE")) <= 0)
            Aviso(QStringLiteral("Atenção! É necessário informar o Código Filial da Integração Multi CTe. Por favor verifique"));
        if (N(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE")) <= 0)
            Aviso(QStringLiteral("Atenção! É necessário informar a API da Integração Multi CTe. Por favor verifique"));
        if (!TemLinha({QStringLiteral("SELECT 1 FROM MIRVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID")},
                      {{QStringLiteral("ID"), V(QStringLiteral("ID_INTEGRACAO_API_MULTI_CTE"))}}))
            Aviso(QStringLiteral("API Integração Multi CTe não localizada. Por favor verifique."));
    }
}

void TF_ParametrosVenda::RegrasGravacao::Executa()
{
    Passos1a39();
    t->PassosDeJob40();
    Passo41();
    t->PassosDeJob42();
    Passos43a57();
}

// ---- screen side ----------------------------------------------------------------------------

void TF_ParametrosVenda::MainTableBeforePost(TDataSet *)
{
    RegrasGravacao(this).Executa();
}

bool TF_ParametrosVenda::ValidaTrechoConsumidorFinal()
{
    QString texto;
    if (F_ParametrosVendaDetalhe) {
        if (auto *memo = dynamic_cast<TControl *>(F_ParametrosVendaDetalhe->FindComponent(QStringLiteral("mmDados"))))
            texto = memo->Text();
        else if (TField *f = MainTable->FindField(QStringLiteral("DADOS_ADICIONAIS_DANFE")))
            texto = f->AsString();
    } else if (TField *f = MainTable->FindField(QStringLiteral("DADOS_ADICIONAIS_DANFE"))) {
        texto = f->AsString();
    }
    const int inicio = texto.indexOf(QLatin1String("<inicio_trecho_consumidor_final>"));
    const int fim = texto.indexOf(QLatin1String("<final_trecho_consumidor_final>"));
    if (inicio >= 0 && fim <= inicio) {
        MessageDlg(QStringLiteral("Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor final.")
                       + QStringLiteral("\r\n")
                       + QStringLiteral("A variável <inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável <final_trecho_consumidor_final> "),
                   mtWarning, mbOK);
        return false;
    }
    return true;
}
