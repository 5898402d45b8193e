/*
 * Supplies the electronic invoice and Fundeinfra pages of a company parameter editor. The
 * functions in abas describe controls, the enabling rule and the Fundeinfra searches as data; the
 * TAbaNotaFiscal constructor then looks the built controls up by name, hooks their events and adds
 * two lists of its own, contingency authorisations and parties allowed to download XML. So the
 * controls must be built before the constructor runs. Mostra loads the lists and sets the two
 * locks for the current record, and PaginaAlterada fills the Fundeinfra descriptions when that
 * page opens. Handlers share the record returned by Registro(), the lock flags and the cost object
 * flag held in the context.
 */
#include "U_AbaNotaFiscal.h"

#include <RotinasBanco.h>
#include <U_Global_Library.h>

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QCoreApplication>

namespace {

// Page paths, with '|' between the levels. The same constants go into the control definitions and
// into Pagina(), so a page is found by exactly the text it was defined with.
const QString kGeral = QStringLiteral("Faturamento|Nota Fiscal Eletrônica|Geral");
const QString kContingencia = QStringLiteral("Faturamento|Nota Fiscal Eletrônica|Autorização Pedido Contingência");
const QString kXml = QStringLiteral("Faturamento|Nota Fiscal Eletrônica|Autorização Download XML");
// The spaces around the last level are part of the key; trimming them in one use but not in
// another would give a different path.
const QString kFundeinfra = QStringLiteral("Faturamento| Fundeinfra ");

// Turns a numeric value into text for building SQL, without decimals or exponent: 1500000 gives
// "1500000", not "1.5e+06". Null gives the word NULL, and since a comparison with NULL is not true
// in SQL, "CODIGO_EMPRESA = NULL" matches no row.
QString Numero(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'f', 0);
}

// The ledger accounts a title may take: active, seen by finance, of the session's company or
// of its head company, and without child accounts.
QString CondicaoConta()
{
    // Both %1 marks below are filled by the single arg() call. With no current company both become
    // NULL and no account qualifies.
    const QString e = Numero(EmpresaAtual());
    return QStringLiteral("ATIVA = 1 AND VISIVEL_FINANCEIRO = 1"
                          " AND (CODIGO_EMPRESA = %1 OR CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MIRVO_FIS.FILIAL F"
                          " WHERE F.CODIGO_EMPRESA_FILIAL = %1))"
                          " AND MIRVO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) = 0")
        .arg(e);
}

// With a unified chart of accounts, an account with a cost centre and cost objects of its own
// takes only those.
QString CondicaoObjeto(TDataSet *reg)
{
    // The result is a fragment starting with " AND", to be appended to an existing WHERE, or an
    // empty string when the account puts no limit on cost objects.
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT POSSUI_CENTRO_CUSTO, CODIGO_CONTA_CONTABIL FROM MIRVO_FIS.CONTA_CONTABIL"),
              QStringLiteral(" WHERE ") + CondicaoConta() + QStringLiteral(" AND CONTA = :CONTA")});
    // The account is looked up by the text held in the record, under the same conditions as the
    // account search, so an account not valid for this company adds no filter.
    q.ParamByName(QStringLiteral("CONTA"))->SetAsString(reg->FieldByName(QStringLiteral("CONTA_CONTABIL_FUNDEINFRA"))->AsString());
    q.Open();
    // An account that is not found, or whose cost centre flag is not 1, leaves the cost objects
    // unrestricted.
    if (q.IsEmpty() || q.Fields(0)->AsInteger() != 1)
        return QString();
    const QString conta = Numero(q.Fields(1)->Value());
    TFDQuery o;
    o.SetConnection(ConexaoModulo());
    // Asks whether the account has cost objects of its own. Without this test an account with none
    // listed would get an empty IN list, and no cost object could be chosen for it.
    o.SetSQL({QStringLiteral("SELECT 1 FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_CONTA_CONTABIL = %1 LIMIT 1").arg(conta)});
    o.Open();
    if (o.IsEmpty())
        return QString();
    // For account 7 this adds "AND CODIGO_OBJETO_CUSTO IN (... WHERE CODIGO_CONTA_CONTABIL = 7)",
    // so an object not linked to account 7 is not found.
    return QStringLiteral(" AND CODIGO_OBJETO_CUSTO IN (SELECT CODIGO_OBJETO_CUSTO FROM MIRVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO"
                          " WHERE CODIGO_CONTA_CONTABIL = %1)")
        .arg(conta);
}

// Finds the description label by name among the components of the edit's owner, for example
// "lbDescEspecieFundeinfra". The constructor gives the labels these names, so the prefix must stay
// the same in both places. Null when there is no such label.
TLabel *Rotulo(TCampoPesquisa &campo)
{
    return dynamic_cast<TLabel *>(campo.Edit->Owner()->FindComponent(QStringLiteral("lbDesc") + campo.Spec->Nome));
}

// Does nothing while the label does not exist, so an exit check may run before the constructor has
// made the labels.
void Descreve(TCampoPesquisa &campo, const QString &texto)
{
    if (TLabel *l = Rotulo(campo))
        l->SetCaption(texto);
}

// Builds on PesquisaFixa and then sets which column of the search SQL is stored, counted from 1.
// FI1 selects name, then code, and passes 2; FI3 selects code first and passes 1. Reordering a
// SELECT list means changing this number too.
TDefinicaoPesquisa Fundeinfra(const QString &id, const QString &nome, const QString &edit, const QString &botao, const QString &titulo,
                              const QString &coluna, int resultado, const QString &sql)
{
    TDefinicaoPesquisa s = PesquisaFixa(id, nome, edit, botao, titulo, coluna, QString(), sql, 2, 1);
    s.ColunaResultado = resultado;
    return s;
}

// A description found by a bound key, or null.
QVariant Busca(const QString &sql, const QVariant &chave)
{
    // The SQL must contain the parameter :CHAVE. Just the first column of the first row is read,
    // and a row whose value is null looks the same to the callers as no row.
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({sql});
    q.ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

}  // namespace

namespace abas {

// The control names are a contract: the constructor, the NF1 rule and the click handlers look
// controls up by these strings, so a renamed control must be renamed there as well.
std::vector<TDefinicaoControle> ControlesNotaFiscal()
{
    auto check = [](const QString &pagina, const QString &nome, const QString &coluna, const QString &titulo, const QString &dica = {}) {
        return TDefinicaoControle{TTipoControle::Check, pagina, nome, coluna, titulo, {}, {}, 1, dica};
    };
    auto edit = [](const QString &pagina, const QString &nome, const QString &coluna, const QString &titulo) {
        return TDefinicaoControle{TTipoControle::Edit, pagina, nome, coluna, titulo, {}, {}, 1, {}};
    };
    // Captions and stored values are matched by position: in rgRecolhimentoFundeinfra the first
    // caption goes with "E" and the second with "A". Both lists must keep the same length and
    // order.
    auto radio = [](const QString &pagina, const QString &nome, const QString &coluna, const QString &titulo, const QStringList &itens,
                    const QStringList &valores) {
        return TDefinicaoControle{TTipoControle::Radio, pagina, nome, coluna, titulo, itens, valores, 2, {}};
    };
    // A search entry carries just its id, in the place of the name. Its edit, button, title and
    // column come from the definition with the same id in PesquisasFundeinfra.
    auto pesq = [](const QString &id) { return TDefinicaoControle{TTipoControle::Pesquisa, kFundeinfra, id, {}, {}, {}, {}, 1, {}}; };
    return {
        check(kGeral, QStringLiteral("DBCheckBox47"), QStringLiteral("UTILIZA_NFE"), QStringLiteral("Nota Fiscal Eletrônica")),
        edit(kGeral, QStringLiteral("edPastaDestinoNfe"), QStringLiteral("PASTA_DESTINO_NFE"), QStringLiteral("Destino")),
        TDefinicaoControle{TTipoControle::Botao, kGeral, QStringLiteral("btnPastaDestinoNfe"), {}, QStringLiteral("Pasta..."), {}, {}, 1,
                           QStringLiteral("Escolher a pasta de destino")},
        edit(kGeral, QStringLiteral("edVersaoXmlNfe"), QStringLiteral("VERSAO_XML_NFE"), QStringLiteral("Versão XML")),
        edit(kGeral, QStringLiteral("edVersaoProcessoNfe"), QStringLiteral("VERSAO_PROCESSO_EMISSAO_NFE"), QStringLiteral("Versão proc.")),
        edit(kGeral, QStringLiteral("edIpNfe"), QStringLiteral("IP_NFE"), QStringLiteral("IP")),
        edit(kGeral, QStringLiteral("edPortaNfe"), QStringLiteral("PORTA_NFE"), QStringLiteral("Porta")),
        radio(kGeral, QStringLiteral("rgIdentificacaoAmbienteNfe"), QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"), QStringLiteral("Identificação Ambiente"),
              {QStringLiteral("1 - Produção"), QStringLiteral("2 - Homologação")}, {QStringLiteral("1"), QStringLiteral("2")}),
        radio(kGeral, QStringLiteral("rgFormatoDanfe"), QStringLiteral("FORMATO_IMPRESSAO_DANFE"), QStringLiteral("Formato DANFE"),
              {QStringLiteral("1 - Retrato"), QStringLiteral("2 - Paisagem")}, {QStringLiteral("1"), QStringLiteral("2")}),
        radio(kGeral, QStringLiteral("cxDBRadioGroup4"), QStringLiteral("TIPO_EMISSOR"), QStringLiteral("Emissor"),
              {QStringLiteral("1 - Mirvo"), QStringLiteral("2 - Sefaz")}, {QStringLiteral("1"), QStringLiteral("2")}),
        check(kGeral, QStringLiteral("cbImprimeDanfeConferencia"), QStringLiteral("IMPRIME_DANFE_CONFERENCIA"), QStringLiteral("Imprime DANFE Conferência")),
        check(kGeral, QStringLiteral("cbImprimeNotaAvulsaPapel"), QStringLiteral("IMPRIME_NOTA_AVULSA_PAPEL"),
              QStringLiteral("Imprimir Nota Saída Serviço em Formulário")),
        check(kGeral, QStringLiteral("cbNfeTarjaCancelada"), QStringLiteral("NFE_TARJA_CANCELADA"), QStringLiteral("Imprimir Tarja de NFe Cancelada")),
        check(kGeral, QStringLiteral("cbImprimeDocumentoPdf"), QStringLiteral("IMPRIME_DOCUMENTO_PDF"), QStringLiteral("Imprimir NFe - Formato PDF"),
              QStringLiteral("Será gerado um arquivo PDF e impresso na impressora padrão")),
        check(kGeral, QStringLiteral("cbNaoEnviarTranspIntermun"), QStringLiteral("NAO_ENVIAR_TRANSP_OP_INTERMUN"),
              QStringLiteral("Não enviar grupo Transporte nas operações Intermunicipais")),
        check(kGeral, QStringLiteral("cbPermiteContingenciaFsda"), QStringLiteral("PERMITE_CONTIGENCIA_FSDA"),
              QStringLiteral("Permite utilizar contingência FSDA")),
        check(kFundeinfra, QStringLiteral("cbkGerarFundeinfra"), QStringLiteral("GERAR_CONTRIBUICAO_FUNDEINFRA"),
              QStringLiteral("Gerar Título Pagar Recolhimento Fundeinfra")),
        pesq(QStringLiteral("FI6")),
        pesq(QStringLiteral("FI4")),
        pesq(QStringLiteral("FI3")),
        pesq(QStringLiteral("FI2")),
        pesq(QStringLiteral("FI1")),
        pesq(QStringLiteral("FI5")),
        edit(kFundeinfra, QStringLiteral("edPrefixoDocumentoFundeinfra"), QStringLiteral("PREFIXO_DOCUMENTO_FUNDEINFRA"), QStringLiteral("Prefixo Documento")),
        edit(kFundeinfra, QStringLiteral("edDiasVencimentoFundeinfra"), QStringLiteral("DIAS_VENCIMENTO_FUNDEINFRA"), QStringLiteral("Dia Vencimento")),
        check(kFundeinfra, QStringLiteral("cbVencimentoProxMesFundeinfra"), QStringLiteral("VENCIMENTO_PROX_MES_FUNDEINFRA"),
              QStringLiteral("Vencimento no Próximo Mês")),
        radio(kFundeinfra, QStringLiteral("rgRecolhimentoFundeinfra"), QStringLiteral("RECOLHIMENTO_FUNDEINFRA"), QStringLiteral("Recolhimento"),
              {QStringLiteral("Na emissão da Nota"), QStringLiteral("Periodicamente na Apuração")}, {QStringLiteral("E"), QStringLiteral("A")}),
    };
}

// DBCheckBox47Click applies this rule by its id and then narrows the result with the locks and the
// paper form check, so being listed here does not by itself mean a control ends up enabled.
std::vector<TDefinicaoRegra> RegrasNotaFiscal()
{
    // The box enables the page's whole group.
    return {{QStringLiteral("NF1"), QStringLiteral("DBCheckBox47"), TTipoRegra::Habilita,
             {QStringLiteral("edPastaDestinoNfe"), QStringLiteral("btnPastaDestinoNfe"), QStringLiteral("edVersaoXmlNfe"),
              QStringLiteral("edVersaoProcessoNfe"), QStringLiteral("edIpNfe"), QStringLiteral("edPortaNfe"),
              QStringLiteral("rgIdentificacaoAmbienteNfe"), QStringLiteral("rgFormatoDanfe"), QStringLiteral("cxDBRadioGroup4"),
              QStringLiteral("cbImprimeDanfeConferencia"), QStringLiteral("cbImprimeNotaAvulsaPapel"), QStringLiteral("cbNfeTarjaCancelada"),
              QStringLiteral("cbImprimeDocumentoPdf"), QStringLiteral("cbNaoEnviarTranspIntermun"), QStringLiteral("cbPermiteContingenciaFsda")},
             {}, false}};
}

// The order in which the searches are checked, which differs from their order among the controls.
// The account, FI4, must come before the cost object, FI5, because the check of FI5 reads the
// account column that the check of FI4 may have cleared.
QStringList PesquisasFundeinfraNaOrdem()
{
    return {QStringLiteral("FI1"), QStringLiteral("FI2"), QStringLiteral("FI3"), QStringLiteral("FI4"), QStringLiteral("FI5"), QStringLiteral("FI6")};
}

// Each search gets its own exit check, which looks up the value held in the record and writes the
// description found to the label beside the edit. The context is copied into the FI5 functions, so
// its functions must reach the same flag that the class switches, or the bypass on the FI5 button
// has no effect.
std::vector<TDefinicaoPesquisa> PesquisasFundeinfra(TContextoFundeinfra contexto)
{
    std::vector<TDefinicaoPesquisa> v;
    // A refused value: the warning, its label emptied, the focus back (silent abort).
    auto recusa = [](TCampoPesquisa &campo, const QString &mensagem, TMsgDlgType tipo = mtWarning) {
        // The label is emptied first because the refusal on the next line does not return to the
        // caller.
        Descreve(campo, QString());
        TConstrutorAbas::Recusa(campo, mensagem, tipo);
    };
    // Spaces alone count as empty. This looks at the text of the edit, while the lookups take
    // their key from the record's column.
    auto textoVazio = [](TCampoPesquisa &campo) { return campo.Edit->Text().trimmed().isEmpty(); };

    TDefinicaoPesquisa empresa = Fundeinfra(QStringLiteral("FI1"), QStringLiteral("EmpresaLocalFundeinfra"), QStringLiteral("dbeEmpresaLocal"),
                                            QStringLiteral("btnEmpresaLocalFundeinfra"), QStringLiteral("Empresa Local"),
                                            QStringLiteral("EMPRESA_LOCAL_FUNDEINFRA"), 2,
                                            QStringLiteral("SELECT RAZAO_SOCIAL \"razão social\", CODIGO_EMPRESA Código FROM MIRVO_FIS.EMPRESA"));
    // An empty company is no company to look for: no message for it.
    empresa.SaidaPropria = [textoVazio](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        // Leaves before the lookup, so an empty edit just loses its description.
        if (textoVazio(campo)) {
            Descreve(campo, QString());
            return;
        }
        const QVariant d = Busca(QStringLiteral("SELECT RAZAO_SOCIAL FROM MIRVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CHAVE"),
                                 reg->FieldByName(QStringLiteral("EMPRESA_LOCAL_FUNDEINFRA"))->AsFloat());
        if (d.isNull())
            TConstrutorAbas::Recusa(campo, QStringLiteral("Empresa não encontrada. Verifique!"), mtError);
        Descreve(campo, d.toString());
    };
    v.push_back(empresa);

    // Column 1 is stored, the sequence number of the kind of title, not the CODIGO_ESPECIE the
    // user reads in the description. The exit lookup therefore compares with
    // SEQUENCIAL_ESPECIE_TITULO.
    TDefinicaoPesquisa especie = Fundeinfra(QStringLiteral("FI2"), QStringLiteral("EspecieFundeinfra"), QStringLiteral("dbeEspecie"),
                                            QStringLiteral("btnEspecieFundeinfra"), QStringLiteral("Espécie"), QStringLiteral("ESPECIE_FUNDEINFRA"),
                                            1,
                                            QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO Cód, CODIGO_ESPECIE || ' - ' || DESCRICAO Descrição,"
                                                           " CODIGO_ESPECIE Código FROM MIRVO_FIN.ESPECIE_TITULO"));
    especie.SaidaPropria = [recusa, textoVazio](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        const QVariant d = Busca(QStringLiteral("SELECT CODIGO_ESPECIE || ' - ' || DESCRICAO FROM MIRVO_FIN.ESPECIE_TITULO"
                                                " WHERE SEQUENCIAL_ESPECIE_TITULO = :CHAVE"),
                                 reg->FieldByName(QStringLiteral("ESPECIE_FUNDEINFRA"))->AsFloat());
        // With an empty edit the lookup still runs, but a miss brings no message; the null result
        // becomes an empty text and clears the label.
        if (d.isNull() && !textoVazio(campo))
            recusa(campo, QStringLiteral("Espécie não encontrada, por favor, verifique!"));
        Descreve(campo, d.toString());
    };
    v.push_back(especie);

    // The code is the first column of this SELECT, hence result column 1, where the company search
    // uses 2.
    TDefinicaoPesquisa fornecedor = Fundeinfra(QStringLiteral("FI3"), QStringLiteral("FornecedorFundeinfra"), QStringLiteral("dbeFornecedor"),
                                               QStringLiteral("btnFornecedorFundeinfra"), QStringLiteral("Fornecedor"),
                                               QStringLiteral("FORNECEDOR_FUNDEINFRA"), 1,
                                               QStringLiteral("SELECT CODIGO_FORNECEDOR Código, RAZAO_SOCIAL \"nome do fornecedor\""
                                                              " FROM MIRVO_MAT.FORNECEDOR"));
    fornecedor.SaidaPropria = [recusa, textoVazio](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        const QVariant d = Busca(QStringLiteral("SELECT RAZAO_SOCIAL FROM MIRVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CHAVE"),
                                 reg->FieldByName(QStringLiteral("FORNECEDOR_FUNDEINFRA"))->AsFloat());
        // A miss counts as an error just when something was typed, as for FI2.
        if (d.isNull() && !textoVazio(campo))
            recusa(campo, QStringLiteral("Fornecedor não encontrado. por favor, verifique!"));
        Descreve(campo, d.toString());
    };
    v.push_back(fornecedor);

    TDefinicaoPesquisa conta = Fundeinfra(QStringLiteral("FI4"), QStringLiteral("ContaContabilFundeinfra"), QStringLiteral("dbeContaContabil"),
                                          QStringLiteral("btnContaContabilFundeinfra"), QStringLiteral("Conta Contábil"),
                                          QStringLiteral("CONTA_CONTABIL_FUNDEINFRA"), 2, QString());
    // The SQL is built at the time of each search because CondicaoConta depends on the company of
    // the session. A text fixed in the definition would keep the company that was current when the
    // definitions were made.
    conta.SqlPesquisa = [](TDataSet *) {
        return QStringLiteral("SELECT DESCRICAO Descrição, CONTA Conta FROM MIRVO_FIS.CONTA_CONTABIL WHERE ") + CondicaoConta();
    };
    conta.SaidaPropria = [recusa, textoVazio](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        // An emptied account is written to the record as null, so that the cost object check that
        // follows does not filter by the previous account.
        if (textoVazio(campo)) {
            Descreve(campo, QString());
            TConstrutorAbas::Grava(reg, QStringLiteral("CONTA_CONTABIL_FUNDEINFRA"), QVariant());
            return;
        }
        // The same condition as in the search list, so a typed account must meet the rules of a
        // chosen one. The key is bound as text, since CONTA is compared as a string.
        const QVariant d = Busca(QStringLiteral("SELECT DESCRICAO FROM MIRVO_FIS.CONTA_CONTABIL WHERE ") + CondicaoConta()
                                     + QStringLiteral(" AND CONTA = :CHAVE"),
                                 reg->FieldByName(QStringLiteral("CONTA_CONTABIL_FUNDEINFRA"))->AsString());
        if (d.isNull()) {
            // The column is cleared before the refusal, which leaves this function; in the other
            // order the invalid account would stay in the record.
            TConstrutorAbas::Grava(reg, QStringLiteral("CONTA_CONTABIL_FUNDEINFRA"), QVariant());
            recusa(campo, QStringLiteral("Conta Contábil não encontrada, por favor, verifique"));
        }
        Descreve(campo, d.toString());
    };
    v.push_back(conta);

    TDefinicaoPesquisa objeto = Fundeinfra(QStringLiteral("FI5"), QStringLiteral("ObjetoCustoFundeinfra"), QStringLiteral("dbeObjetoCusto"),
                                           QStringLiteral("btnObjetoCustoFundeinfra"), QStringLiteral("Objeto Custo"),
                                           QStringLiteral("OBJETO_CUSTO_FUNDEINFRA"), 2, QString());
    // The account filter is worked out from the record at each search, so the list follows an
    // account changed a moment before. Without a unified chart the list holds all active cost
    // objects.
    objeto.SqlPesquisa = [contexto](TDataSet *reg) {
        return QStringLiteral("SELECT DESCRICAO Descrição, CODIGO_OBJETO_CUSTO Código FROM MIRVO_GER.OBJETO_CUSTO WHERE ATIVO = 1")
               + (contexto.PlanoContasUnificado() == 1 ? CondicaoObjeto(reg) : QString());
    };
    objeto.SaidaPropria = [contexto, recusa, textoVazio](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        // Outside edit and insert nothing is checked and the label stays as it is; a failed lookup
        // further down writes to the record.
        if (reg->State() != dsEdit && reg->State() != dsInsert)
            return;
        if (textoVazio(campo)) {
            Descreve(campo, QString());
            return;
        }
        // The account filter needs both the unified chart and the validation flag. The FI5 button
        // turns that flag off while it runs this check, and a value typed by hand is checked with
        // the flag on.
        const QString filtro = contexto.PlanoContasUnificado() == 1 && contexto.ValidaObjetoCusto() ? CondicaoObjeto(reg) : QString();
        // An inactive cost object is refused like an unknown one. If account 7 has objects 3 and
        // 4, typing 9 finds nothing even when object 9 exists and is active.
        const QVariant d = Busca(QStringLiteral("SELECT DESCRICAO FROM MIRVO_GER.OBJETO_CUSTO WHERE ATIVO = 1") + filtro
                                     + QStringLiteral(" AND CODIGO_OBJETO_CUSTO = :CHAVE"),
                                 reg->FieldByName(QStringLiteral("OBJETO_CUSTO_FUNDEINFRA"))->AsFloat());
        if (d.isNull()) {
            // Cleared before the refusal for the same reason as the account.
            TConstrutorAbas::Grava(reg, QStringLiteral("OBJETO_CUSTO_FUNDEINFRA"), QVariant());
            recusa(campo, QStringLiteral("O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada."));
        }
        Descreve(campo, d.toString());
    };
    v.push_back(objeto);

    // The description comes first in the SELECT and the code second, so column 2 is stored.
    TDefinicaoPesquisa imposto = Fundeinfra(QStringLiteral("FI6"), QStringLiteral("TipoImpostoFundeinfra"), QStringLiteral("dbeTipoImpostoFundeinfra"),
                                            QStringLiteral("btPesquisaImpostoFundeinfra"), QStringLiteral("Tipo Imposto"),
                                            QStringLiteral("TIPO_IMPOSTO_FUNDEINFRA"), 2,
                                            QStringLiteral("SELECT DESCRICAO Descrição, CODIGO_TIPO_IMPOSTO Código FROM MIRVO_FIS.TIPO_IMPOSTO"
                                                           " ORDER BY DESCRICAO"));
    imposto.SaidaPropria = [recusa, textoVazio](TCampoPesquisa &campo, TDataSet *reg, const TServicosEditor &) {
        const QVariant d = Busca(QStringLiteral("SELECT DESCRICAO FROM MIRVO_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO = :CHAVE"),
                                 reg->FieldByName(QStringLiteral("TIPO_IMPOSTO_FUNDEINFRA"))->AsFloat());
        // As with FI2 and FI3, an empty edit passes without a message and its label is cleared.
        if (d.isNull() && !textoVazio(campo))
            recusa(campo, QStringLiteral("Tipo de Imposto Fundeinfra não localizado, por favor verifique!"));
        Descreve(campo, d.toString());
    };
    v.push_back(imposto);
    return v;
}

}  // namespace abas

// The handlers set here capture this object, so it must live as long as the controls can raise
// events. The controls it fetches by name are used at once without a null test, so they must
// already exist. The queries, data sources, labels, buttons and grids are created with the editor
// form as their owner.
TAbaNotaFiscal::TAbaNotaFiscal(TForm *editor, TConstrutorAbas &abas, std::function<bool()> podeAlterar, TContextoFundeinfra contexto)
    : editor_(editor), abas_(abas), podeAlterar_(std::move(podeAlterar)), contexto_(std::move(contexto))
{
    abas_.AoClicar(QStringLiteral("DBCheckBox47"), [this] { DBCheckBox47Click(); });
    abas_.Controle<TControl>(QStringLiteral("cxDBRadioGroup4"))->OnClick = [this](TObject *) { cxDBRadioGroup4Click(); };
    abas_.Controle<TSpeedButton>(QStringLiteral("btnPastaDestinoNfe"))->OnClick = [this](TObject *) { PastaDestinoClick(); };
    // The user's click only: turning it off clears the six columns.
    auto *gerar = abas_.Controle<TCheckBox>(QStringLiteral("cbkGerarFundeinfra"));
    // The handler already on the box is copied while the lambda is being built, before the
    // assignment replaces it, and is run first. Dropping it would lose whatever the box did on a
    // click before.
    gerar->OnClick = [this, antes = gerar->OnClick](TObject *s) {
        if (antes)
            antes(s);
        cbkGerarFundeinfraClick();
    };
    // The descriptions are labels beside the edits, not columns.
    for (const QString &id : abas::PesquisasFundeinfraNaOrdem()) {
        // The search field is captured by pointer in the handler below, so it must stay at the
        // same address while the page is in use.
        TCampoPesquisa *campo = abas_.Pesquisa(id);
        auto *l = new TLabel(editor, campo->Edit->Parent());
        // Rotulo searches for exactly this name.
        l->SetName(QStringLiteral("lbDesc") + campo->Spec->Nome);
        // Placed 8 pixels to the right of the button: a button at 200 with a width of 24 puts the
        // label at 232.
        l->SetBounds(campo->Botao->Left() + campo->Botao->Width() + 8, campo->Edit->Top() + 3, 420, campo->Edit->Height());
        // Clears the description as soon as the edit becomes empty, without waiting for the exit
        // check. Text that is changed but not emptied keeps the old description until that check.
        campo->Edit->OnChange = [l, campo](TObject *) {
            if (campo->Edit->Text().trimmed().isEmpty())
                l->SetCaption(QString());
        };
        if (id != QLatin1String("FI6"))
            campo->Edit->OnKeyDown = nullptr;   // only "Tipo Imposto" searches with F3
    }
    // The chosen cost object is checked without narrowing it to the account again.
    TCampoPesquisa *objeto = abas_.Pesquisa(QStringLiteral("FI5"));
    objeto->Botao->OnClick = [this, objeto](TObject *) {
        if (objeto->Edit->CanFocus())
            objeto->Edit->SetFocus();
        // The first number is the result column: the SQL gives description, then code, so 2
        // returns the code.
        const QVariant codigo = abas_.Servicos().Pesquisa(objeto->Spec->SqlPesquisa(Registro()), 2, 2, 1);
        // Null means nothing was chosen; the record and the description stay as they were.
        if (codigo.isNull())
            return;
        // Must come before PesquisaExit, because the FI5 check takes its key from this column and
        // not from the value returned by the search.
        TConstrutorAbas::Grava(Registro(), QStringLiteral("OBJETO_CUSTO_FUNDEINFRA"), codigo);
        // The flag is switched off just for this one check. It has to be restored on the error
        // path too, since a refusal leaves PesquisaExit by an exception; left off, cost objects
        // typed later would no longer be checked against the account.
        contexto_.DefineValidaObjetoCusto(false);
        try {
            abas_.PesquisaExit(*objeto);
        } catch (...) {
            contexto_.DefineValidaObjetoCusto(true);
            throw;
        }
        contexto_.DefineValidaObjetoCusto(true);
    };

    // Contingency authorisations.
    TTabSheet *contingencia = abas_.Pagina(kContingencia);
    // Holds the contingency ranges of one company. AbreContingencia sets the company parameter and
    // opens it.
    Q_NFE_Contingencia = new TFDQuery(editor);
    Q_NFE_Contingencia->setObjectName(QStringLiteral("Q_NFE_Contingencia"));
    Q_NFE_Contingencia->SetConnection(ConexaoModulo());
    Q_NFE_Contingencia->SetSQL({QStringLiteral("SELECT ID_PARAM_NFE_CONTINGENCIA, CODIGO_EMPRESA, NUMERO_AUTORIZACAO, DATA_INICIO, QUANTIDADE,"),
                                QStringLiteral("       NUMERO_INICIAL, NUMERO_FINAL, VENCIDO,"),
                                QStringLiteral("       CASE WHEN VENCIDO = 1 THEN 'Sim' ELSE 'Não' END DESCRICAO_VENCIDO"),
                                QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_NFE_CONTINGENCIA"),
                                QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                QStringLiteral(" ORDER BY ID_PARAM_NFE_CONTINGENCIA")});
    // With cached updates a Post stays in memory until ApplyUpdates, which AfterPost calls
    // straight away.
    Q_NFE_Contingencia->SetCachedUpdates(true);
    Q_NFE_Contingencia->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS_NFE_CONTINGENCIA"));
    Q_NFE_Contingencia->SetKeyFields(QStringLiteral("ID_PARAM_NFE_CONTINGENCIA"));
    // DESCRICAO_VENCIDO is computed in the SELECT and is no column of the table, so it is kept out
    // of the generated update statements.
    Q_NFE_Contingencia->SetProviderFlags(QStringLiteral("DESCRICAO_VENCIDO"), {});
    // The fields exist once the query is open, so the date mask is set here, again after each
    // reopening.
    Q_NFE_Contingencia->AfterOpen = [](TDataSet *ds) { ds->FieldByName(QStringLiteral("DATA_INICIO"))->SetEditMask(QStringLiteral("99/99/9999")); };
    // Fills what the user does not type. The key is needed before the row is written, and the
    // company must be the one the list is filtered by, or the new row would vanish on the next
    // reopening.
    Q_NFE_Contingencia->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("ID_PARAM_NFE_CONTINGENCIA"))
            ->SetValue(abas_.Servicos().ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_PARAM_NFE_CONTINGENCIA")));
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Empresa());
        ds->FieldByName(QStringLiteral("VENCIDO"))->SetValue(0);
        // The CASE in the SELECT is worked out by the database on reading, so a new row needs its
        // text set by hand, matching VENCIDO = 0.
        ds->FieldByName(QStringLiteral("DESCRICAO_VENCIDO"))->SetValue(QStringLiteral("Não"));
        ds->FieldByName(QStringLiteral("DATA_INICIO"))->SetEditMask(QStringLiteral("99/99/9999"));
    };
    // Checks the row before it is stored and stops at the first problem, in the order of the calls
    // below.
    Q_NFE_Contingencia->BeforePost = [](TDataSet *ds) {
        // Shows the message and calls Abort, which raises a silent exception: the Post does not
        // happen and the row stays open for correction. A field with just spaces counts as
        // missing.
        auto exige = [ds](const char *coluna, const char *mensagem) {
            if (ds->FieldByName(QString::fromLatin1(coluna))->AsString().trimmed().isEmpty()) {
                MessageDlg(QString::fromUtf8(mensagem), mtWarning, mbOK, 0);
                Abort();
            }
        };
        exige("NUMERO_AUTORIZACAO", "É necessário informar o Número de Autorização");
        exige("DATA_INICIO", "É necessário informar a Data Início");
        exige("NUMERO_INICIAL", "É necessário informar o Número Inicial");
        exige("NUMERO_FINAL", "É necessário informar o Número Final");
        const double inicial = ds->FieldByName(QStringLiteral("NUMERO_INICIAL"))->AsFloat();
        const double final_ = ds->FieldByName(QStringLiteral("NUMERO_FINAL"))->AsFloat();
        // Equal numbers are refused too, so a range has at least two numbers.
        if (final_ <= inicial) {
            MessageDlg(QStringLiteral("O Número Inicial deve ser menor que o Número Final"), mtWarning, mbOK, 0);
            Abort();
        }
        // Both ends count, hence the + 1: 101 to 200 gives 100. The column is read-only in the
        // grid, so this is where its value comes from.
        ds->FieldByName(QStringLiteral("QUANTIDADE"))->SetValue(final_ - inicial + 1);
    };
    // ApplyUpdates writes the row to the database and CommitUpdates then clears the list of
    // pending changes. Reopening comes after both, or the new row would be missing from the list.
    // Finally the grid returns to read-only, which ends the entry begun by SpeedButton41Click.
    Q_NFE_Contingencia->AfterPost = [this](TDataSet *ds) {
        auto *q = static_cast<TFDQuery *>(ds);
        q->ApplyUpdates();
        q->CommitUpdates();
        AbreContingencia();
        grdContingencia->SetReadOnly(true);
    };
    dsNFE_Contingencia = new TDataSource(editor);
    dsNFE_Contingencia->SetDataSet(Q_NFE_Contingencia);
    // Shared by the two list pages: same height and top, with the caller choosing the left edge.
    // At 8 and 102 the 90 pixel buttons stand 4 pixels apart.
    auto botao = [editor](TWinControl *pai, const QString &nome, const QString &titulo, int x) {
        auto *b = new TSpeedButton(editor, pai);
        b->SetName(nome);
        b->SetCaption(titulo);
        b->SetBounds(x, 8, 90, 24);
        return b;
    };
    SpeedButton41 = botao(contingencia, QStringLiteral("SpeedButton41"), QStringLiteral("Ad&iciona"), 8);
    SpeedButton39 = botao(contingencia, QStringLiteral("SpeedButton39"), QStringLiteral("Excl&ui"), 102);
    SpeedButton41->OnClick = [this](TObject *) { SpeedButton41Click(); };
    SpeedButton39->OnClick = [this](TObject *) { SpeedButton39Click(); };
    grdContingencia = new TDBGrid(editor, contingencia);
    grdContingencia->SetName(QStringLiteral("grdContingencia"));
    grdContingencia->SetBounds(8, 40, 680, 240);
    grdContingencia->SetDataSource(dsNFE_Contingencia);
    // The grid opens for typing just while a row is being added; SpeedButton41Click lifts this and
    // AfterPost sets it again.
    grdContingencia->SetReadOnly(true);
    // Every column of the list under its column name, each as wide as its title and values.
    const struct {
        const char *campo;
        // True for the columns filled by code: key, company and VENCIDO text in AfterInsert, and
        // quantity in BeforePost.
        bool somenteLeitura;
    } colunas[] = {
        {"ID_PARAM_NFE_CONTINGENCIA", true}, {"CODIGO_EMPRESA", true}, {"NUMERO_AUTORIZACAO", false},
        {"DATA_INICIO", false},              {"QUANTIDADE", true},     {"NUMERO_INICIAL", false},
        {"NUMERO_FINAL", false},             {"DESCRICAO_VENCIDO", true},
    };
    for (const auto &c : colunas) {
        TColumn *col = grdContingencia->AddColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), 0);
        col->SetReadOnly(c.somenteLeitura);
    }
    grdContingencia->ColumnByFieldName(QStringLiteral("DATA_INICIO"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));

    // Parties allowed to download the company's invoice XML.
    TTabSheet *xml = abas_.Pagina(kXml);
    // Holds the authorised parties of one company, joined to the entity table for display. The
    // document number is formatted by entity type, F or J; for another type the CASE gives null.
    Q_Autorizacao_Download_XML = new TFDQuery(editor);
    Q_Autorizacao_Download_XML->setObjectName(QStringLiteral("Q_Autorizacao_Download_XML"));
    Q_Autorizacao_Download_XML->SetConnection(ConexaoModulo());
    Q_Autorizacao_Download_XML->SetSQL(
        {QStringLiteral("SELECT A.ID_PARAMETROS_AUTORIZA_XML, A.CODIGO_EMPRESA, A.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, E.TIPO_ENTIDADE,"),
         QStringLiteral("       SUBSTR(CASE E.TIPO_ENTIDADE WHEN 'F' THEN MIRVO.FORMATA_CPF(E.CPF_CNPJ)"),
         QStringLiteral("                                   WHEN 'J' THEN MIRVO.FORMATA_CNPJ(E.CPF_CNPJ) END, 1, 19) CPF_CNPJ"),
         QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_AUTORIZA_XML A"),
         QStringLiteral("  JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE"),
         QStringLiteral(" WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral(" ORDER BY E.CODIGO_ENTIDADE")});
    Q_Autorizacao_Download_XML->SetCachedUpdates(true);
    Q_Autorizacao_Download_XML->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS_AUTORIZA_XML"));
    Q_Autorizacao_Download_XML->SetKeyFields(QStringLiteral("ID_PARAMETROS_AUTORIZA_XML"));
    // These columns come from the entity table or are computed, so they are left out of the
    // updates, which go to PARAMETROS_AUTORIZA_XML alone.
    for (const char *c : {"CODIGO_ENTIDADE", "NOME", "TIPO_ENTIDADE", "CPF_CNPJ"})
        Q_Autorizacao_Download_XML->SetProviderFlags(QString::fromLatin1(c), {});
    // Sets company and key; the entity itself is set by btnAdicionaAutorizacaoDownloadXMLClick
    // after Insert returns.
    Q_Autorizacao_Download_XML->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Empresa());
        ds->FieldByName(QStringLiteral("ID_PARAMETROS_AUTORIZA_XML"))
            ->SetValue(abas_.Servicos().ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_PARAMETROS_AUTORIZA_XML")));
    };
    // A new row knows just ID_ENTIDADE, and this list is not reopened after a post. The display
    // columns are therefore read here, or the grid would show the new row without code, name and
    // document.
    Q_Autorizacao_Download_XML->BeforePost = [](TDataSet *ds) {
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL({QStringLiteral("SELECT CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE,"),
                  QStringLiteral("       SUBSTR(CASE TIPO_ENTIDADE WHEN 'F' THEN MIRVO.FORMATA_CPF(CPF_CNPJ)"),
                  QStringLiteral("                                 WHEN 'J' THEN MIRVO.FORMATA_CNPJ(CPF_CNPJ) END, 1, 19)"),
                  QStringLiteral("  FROM MIRVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID")});
        q.ParamByName(QStringLiteral("ID"))->SetValue(ds->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value());
        q.Open();
        // When the entity is not found the display columns stay empty and the post goes on.
        if (q.IsEmpty())
            return;
        // The fields are taken by position, so the SELECT above must keep the order code, name,
        // type, document.
        ds->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(q.Fields(0)->Value());
        ds->FieldByName(QStringLiteral("NOME"))->SetValue(q.Fields(1)->Value());
        ds->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->SetValue(q.Fields(2)->Value());
        ds->FieldByName(QStringLiteral("CPF_CNPJ"))->SetValue(q.Fields(3)->Value());
    };
    // Serves both posting and deleting, since a cached delete also reaches the database just
    // through ApplyUpdates. The list is not reopened, so a new row is not moved to its place in
    // the code order until the next opening.
    auto aplica = [](TDataSet *ds) {
        auto *q = static_cast<TFDQuery *>(ds);
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    Q_Autorizacao_Download_XML->AfterPost = aplica;
    Q_Autorizacao_Download_XML->AfterDelete = aplica;
    dsAutorizacao_Download_XML = new TDataSource(editor);
    dsAutorizacao_Download_XML->SetDataSet(Q_Autorizacao_Download_XML);
    btnAdicionaAutorizacaoDownloadXML = botao(xml, QStringLiteral("btnAdicionaAutorizacaoDownloadXML"), QStringLiteral("Ad&iciona"), 8);
    btnExcluiAutorizacaoDownloadXML = botao(xml, QStringLiteral("btnExcluiAutorizacaoDownloadXML"), QStringLiteral("Excl&ui"), 102);
    btnAdicionaAutorizacaoDownloadXML->OnClick = [this](TObject *) { btnAdicionaAutorizacaoDownloadXMLClick(); };
    btnExcluiAutorizacaoDownloadXML->OnClick = [this](TObject *) { btnExcluiAutorizacaoDownloadXMLClick(); };
    grdAutorizacaoDownloadXML = new TDBGrid(editor, xml);
    grdAutorizacaoDownloadXML->SetName(QStringLiteral("grdAutorizacaoDownloadXML"));
    grdAutorizacaoDownloadXML->SetBounds(8, 40, 680, 240);
    // Rows enter and leave this list through the two buttons; the grid just displays them.
    grdAutorizacaoDownloadXML->SetReadOnly(true);
    grdAutorizacaoDownloadXML->SetDataSource(dsAutorizacao_Download_XML);
    grdAutorizacaoDownloadXML->AddColumn(QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("Código Entidade"), 110);
    grdAutorizacaoDownloadXML->AddColumn(QStringLiteral("NOME"), QStringLiteral("Razão Social"), 360);
    grdAutorizacaoDownloadXML->AddColumn(QStringLiteral("CPF_CNPJ"), QStringLiteral("CNPJ/CPF"), 160);
}

// Null when there is no record or its company is not filled in yet. The two lists then open empty,
// because a comparison with null matches no row.
QVariant TAbaNotaFiscal::Empresa() const
{
    const QVariant v = Registro() ? Registro()->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant();
    return v.isNull() ? QVariant() : QVariant(v.toDouble());
}

// Null for an id with no search field as well as for a label that is not there, so callers must
// test the result.
TLabel *TAbaNotaFiscal::DescricaoFundeinfra(const QString &pesquisa) const
{
    TCampoPesquisa *campo = abas_.Pesquisa(pesquisa);
    return campo ? Rotulo(*campo) : nullptr;
}

void TAbaNotaFiscal::AbreContingencia()
{
    // The parameter takes effect on opening, hence close, set, open. A row still being typed is
    // lost by the close; PostaPendentes is there to store it first.
    Q_NFE_Contingencia->Close();
    Q_NFE_Contingencia->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Empresa());
    Q_NFE_Contingencia->Open();
}

void TAbaNotaFiscal::AbreAutorizacoes()
{
    Q_Autorizacao_Download_XML->Close();
    Q_Autorizacao_Download_XML->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Empresa());
    Q_Autorizacao_Download_XML->Open();
}

// Prepares the pages for the current record. The locks are read before DBCheckBox47Click because
// that method applies them.
void TAbaNotaFiscal::Mostra()
{
    AbreContingencia();
    AbreAutorizacoes();
    grdContingencia->SetReadOnly(true);
    TDataSet *reg = Registro();
    // The locks follow the values found in the record at this moment: "1" is production for the
    // environment and Mirvo for the issuer. Choosing production afterwards does not lock the
    // environment until Mostra runs again.
    ambienteTravado_ = reg && reg->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->AsString() == QLatin1String("1");
    emissorTravado_ = reg && reg->FieldByName(QStringLiteral("TIPO_EMISSOR"))->AsString() == QLatin1String("1");
    DBCheckBox47Click();
    const bool gerar = abas_.Controle<TCheckBox>(QStringLiteral("cbkGerarFundeinfra"))->Checked();
    // The last argument is false so that showing a record does not clear its columns. Colour
    // follows the box alone while enabling also needs permission, so a user without it sees normal
    // colours on disabled fields.
    HabilitaFundeinfra(gerar && podeAlterar_(), gerar ? clWindow : clMenu, false);
}

// The order matters: the rule enables the whole group when the box is on, so the locks and the
// paper form check must come after it to switch single controls off again.
void TAbaNotaFiscal::DBCheckBox47Click()
{
    abas_.AplicaRegra(QStringLiteral("NF1"));
    // Production environment and the Mirvo issuer, once stored, cannot be turned back.
    if (ambienteTravado_)
        abas_.Controle<TControl>(QStringLiteral("rgIdentificacaoAmbienteNfe"))->SetEnabled(false);
    if (emissorTravado_)
        abas_.Controle<TControl>(QStringLiteral("cxDBRadioGroup4"))->SetEnabled(false);
    VerificaTipoNF();
}

// The service invoice on a paper form is available just with electronic invoices on and the
// environment set to "1". With the box on and environment "2", the option is disabled and a stored
// 1 is turned to 0.
void TAbaNotaFiscal::VerificaTipoNF()
{
    TDataSet *reg = Registro();
    const bool nfe = abas_.Controle<TCheckBox>(QStringLiteral("DBCheckBox47"))->Checked();
    const bool producao = reg && reg->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE"))->AsString() == QLatin1String("1");
    auto *papel = abas_.Controle<TControl>(QStringLiteral("cbImprimeNotaAvulsaPapel"));
    const bool ligado = nfe && producao;
    papel->SetEnabled(ligado && podeAlterar_());
    // Written just when the column holds 1, so a record already at 0 is not touched when it is
    // merely displayed.
    if (!ligado && reg && reg->FieldByName(QStringLiteral("IMPRIME_NOTA_AVULSA_PAPEL"))->AsString() == QLatin1String("1"))
        TConstrutorAbas::Grava(reg, QStringLiteral("IMPRIME_NOTA_AVULSA_PAPEL"), 0);
}

// Relies on the column already holding the new choice when the click arrives. Just the change to
// "1" is confirmed.
void TAbaNotaFiscal::cxDBRadioGroup4Click()
{
    TDataSet *reg = Registro();
    if (!reg || reg->FieldByName(QStringLiteral("TIPO_EMISSOR"))->AsString() != QLatin1String("1"))
        return;
    if (MessageDlg(QStringLiteral("Uma vez escolhido Emissor Mirvo, não será possível voltar para Emissor Sefaz.\rDeseja Continuar?"),
                   mtConfirmation, mbYesNo, 0) == mrYes) {
        // The flag is needed besides the disabling: the next DBCheckBox47Click applies the rule
        // again, which would otherwise enable the group.
        emissorTravado_ = true;
        abas_.Controle<TControl>(QStringLiteral("cxDBRadioGroup4"))->SetEnabled(false);
        return;
    }
    // On a refusal the record goes back to "2". Should this write raise another click, the test at
    // the top ends it, as the value is no longer "1".
    TConstrutorAbas::Grava(reg, QStringLiteral("TIPO_EMISSOR"), QStringLiteral("2"));
}

void TAbaNotaFiscal::PastaDestinoClick()
{
    TDataSet *reg = Registro();
    // The folder goes into the record, so the dialog is offered just while the record is open for
    // change.
    if (!reg || (reg->State() != dsEdit && reg->State() != dsInsert))
        return;
    TFolderDialog d(editor_);
    const QString atual = reg->FieldByName(QStringLiteral("PASTA_DESTINO_NFE"))->AsString().trimmed();
    // Starts in the stored folder, or in the program's own folder when none is stored. Cancelling
    // the dialog leaves the column as it was.
    d.InitialDir = atual.isEmpty() ? QCoreApplication::applicationDirPath() : atual;
    if (d.Execute())
        TConstrutorAbas::Grava(reg, QStringLiteral("PASTA_DESTINO_NFE"), d.FileName);
}

void TAbaNotaFiscal::SpeedButton41Click()
{
    // The same button starts a row and stores it. While a row is being inserted a click posts it,
    // so a second row cannot be started before the first is accepted by BeforePost.
    if (Q_NFE_Contingencia->State() == dsInsert) {
        Q_NFE_Contingencia->Post();
        return;
    }
    // Must be lifted before typing can start; AfterPost closes the grid again.
    grdContingencia->SetReadOnly(false);
    Q_NFE_Contingencia->Append();
    if (grdContingencia->CanFocus())
        grdContingencia->SetFocus();
}

void TAbaNotaFiscal::SpeedButton39Click()
{
    // A row still being inserted is not in the database yet, so there is nothing to delete for it.
    if (!Q_NFE_Contingencia->Active() || Q_NFE_Contingencia->IsEmpty() || Q_NFE_Contingencia->State() == dsInsert)
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o registro?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    // Deletes directly by key instead of through the cached query, so the list must be reopened
    // afterwards to drop the row.
    q.SetSQL({QStringLiteral("DELETE FROM MIRVO_VEN.PARAMETROS_NFE_CONTINGENCIA WHERE ID_PARAM_NFE_CONTINGENCIA = :ID")});
    q.ParamByName(QStringLiteral("ID"))->SetValue(Q_NFE_Contingencia->FieldByName(QStringLiteral("ID_PARAM_NFE_CONTINGENCIA"))->Value());
    q.ExecSQL();
    AbreContingencia();
}

// Stores a contingency row still being typed, and through AfterPost it goes straight to the
// database. If BeforePost refuses the row, the exception passes on to the caller. The XML list
// needs no such step because its add button posts at once.
void TAbaNotaFiscal::PostaPendentes()
{
    if (Q_NFE_Contingencia->State() == dsInsert || Q_NFE_Contingencia->State() == dsEdit)
        Q_NFE_Contingencia->Post();
}

void TAbaNotaFiscal::btnAdicionaAutorizacaoDownloadXMLClick()
{
    const QString empresa = Numero(Empresa());
    // Entities already authorised for this company are left out, so the same one is not offered
    // twice. Result column 4 is ID_ENTIDADE, the link to store, not the code shown to the user.
    const QVariant entidade = abas_.Servicos().Pesquisa(
        QStringLiteral("SELECT V.CODIGO_ENTIDADE \"código entidade\", V.NOME Nome, V.CPF_CNPJ \"cnpj/cpf\", V.ID_ENTIDADE \"id entidade\"\n"
                       "  FROM MIRVO_VEN.V_ENTIDADE V\n"
                       " WHERE NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_AUTORIZA_XML A\n"
                       "                    WHERE A.ID_ENTIDADE = V.ID_ENTIDADE AND A.CODIGO_EMPRESA = %1)")
            .arg(empresa),
        4, 2, 1);
    if (entidade.isNull())
        return;
    // Insert runs AfterInsert, which sets key and company; Post then runs BeforePost for the
    // display columns and AfterPost to write the row. ID_ENTIDADE must be set between the two, as
    // BeforePost looks the entity up by it.
    Q_Autorizacao_Download_XML->Insert();
    Q_Autorizacao_Download_XML->FieldByName(QStringLiteral("ID_ENTIDADE"))->SetValue(entidade);
    // If the post fails, Cancel takes the unfinished row out of the list, and the error still
    // reaches the user interface.
    try {
        Q_Autorizacao_Download_XML->Post();
    } catch (...) {
        Q_Autorizacao_Download_XML->Cancel();
        throw;
    }
}

void TAbaNotaFiscal::btnExcluiAutorizacaoDownloadXMLClick()
{
    if (!Q_Autorizacao_Download_XML->Active() || Q_Autorizacao_Download_XML->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o registro?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // AfterDelete applies the cached delete to the database at once.
    Q_Autorizacao_Download_XML->Delete();
}

// Sets state and colour of the six searches and, when limpa is true, empties their columns in the
// record. The descriptions are cleared in both cases.
void TAbaNotaFiscal::HabilitaFundeinfra(bool status, TColor cor, bool limpa)
{
    for (const QString &id : abas::PesquisasFundeinfraNaOrdem()) {
        TCampoPesquisa *campo = abas_.Pesquisa(id);
        campo->Edit->SetEnabled(status);
        campo->Edit->SetColor(cor);
        campo->Botao->SetEnabled(status);
    }
    TDataSet *reg = Registro();
    if (limpa && reg && reg->Active()) {
        // Fields can be changed just in edit or insert, so a record being browsed is put into edit
        // first.
        if (reg->State() != dsEdit && reg->State() != dsInsert)
            reg->Edit();
        for (const char *c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA", "CONTA_CONTABIL_FUNDEINFRA",
                              "OBJETO_CUSTO_FUNDEINFRA", "TIPO_IMPOSTO_FUNDEINFRA"})
            reg->FieldByName(QString::fromLatin1(c))->Clear();
    }
    // Also done when the searches are enabled; the descriptions come back through the exit checks,
    // which tbsFundeinfraShow runs for all six.
    for (const QString &id : abas::PesquisasFundeinfraNaOrdem())
        if (TLabel *l = DescricaoFundeinfra(id))
            l->SetCaption(QString());
}

// Turning the box on just opens the fields; values cleared by turning it off earlier do not come
// back.
void TAbaNotaFiscal::cbkGerarFundeinfraClick()
{
    if (abas_.Controle<TCheckBox>(QStringLiteral("cbkGerarFundeinfra"))->Checked())
        HabilitaFundeinfra(true, clWindow, false);
    else
        HabilitaFundeinfra(false, clMenu, true);
}

void TAbaNotaFiscal::tbsFundeinfraShow()
{
    TDataSet *reg = Registro();
    if (reg && reg->State() == dsInsert)
        TConstrutorAbas::Grava(reg, QStringLiteral("RECOLHIMENTO_FUNDEINFRA"), QStringLiteral("A"));
    // The descriptions are not stored in the record, so the exit checks are run to look them up,
    // in the order that puts the account before the cost object. A value that no longer exists is
    // refused here as if it had just been typed.
    for (const QString &id : abas::PesquisasFundeinfraNaOrdem())
        abas_.PesquisaExit(*abas_.Pesquisa(id));
    // The grey is set again after the checks, so the fields look disabled while no title is
    // generated.
    if (!abas_.Controle<TCheckBox>(QStringLiteral("cbkGerarFundeinfra"))->Checked())
        for (const QString &id : abas::PesquisasFundeinfraNaOrdem())
            abas_.Pesquisa(id)->Edit->SetColor(clMenu);
}

// Just the Fundeinfra page has work to do on opening; the lists of the other pages are loaded by
// Mostra.
void TAbaNotaFiscal::PaginaAlterada(TTabSheet *pagina)
{
    if (pagina == abas_.Pagina(kFundeinfra))
        tbsFundeinfraShow();
}
