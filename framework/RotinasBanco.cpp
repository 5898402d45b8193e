// Database routines: the reads, key lists and session steps. The routines that work on screens
// (controls, preferences, grid export, the category check's messages) are in
// RotinasBancoTela.cpp.
#include "RotinasBanco.h"

#include "RotinasTexto.h"

#include <core/variant.h>
#include <db/db.h>

#include <QDir>
#include <QRegularExpression>

namespace {

// A query on the module's database, freed when the routine leaves.
std::unique_ptr<TQuery> NovaConsulta(const QStringList &sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(NomeBancoDados);
    q->SetSQL(sql);
    return q;
}

void ExigeIdentificador(const QString &nome, const QString &papel)
{
    if (!IdentificadorValido(nome))
        throw EIdentificadorInvalido(
            QStringLiteral("Nome de %1 inválido: \"%2\".").arg(papel, nome));
}

// "A, B, C": each name checked; the list is rebuilt from the checked names.
QString ListaCampos(const QString &campos)
{
    const QStringList partes = campos.split(QLatin1Char(','));
    QStringList nomes;
    for (const QString &p : partes) {
        const QString nome = p.trimmed();
        ExigeIdentificador(nome, QStringLiteral("coluna"));
        nomes << nome;
    }
    return nomes.join(QStringLiteral(", "));
}

// The lookup statement shared by BuscaValorCampo and BuscaRegistro.
QStringList TextoBusca(const QString &tabela, const QString &campos, const QString &campoChave,
                       const QString &condicao)
{
    ExigeIdentificador(tabela.trimmed(), QStringLiteral("tabela"));
    ExigeIdentificador(campoChave.trimmed(), QStringLiteral("coluna"));
    QStringList sql;
    sql << QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela.trimmed()
               + QStringLiteral(" WHERE ") + campoChave.trimmed() + QStringLiteral(" = :1");
    if (!condicao.trimmed().isEmpty())
        sql << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    return sql;
}

// ATIVA flags: the ERP keeps 1 / 0; some tables of the stand-in keep the letters S / N.
int FlagAtiva(const QVariant &v)
{
    if (VarIsNull(v))
        return 0;
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed().toUpper();
        if (s == QLatin1String("S"))
            return 1;
        if (s == QLatin1String("N"))
            return 0;
    }
    return int(VarToIntDef(v, 0));
}

}  // namespace

bool IdentificadorValido(const QString &nome)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    return re.match(nome).hasMatch();
}

// ---- company, user and session -------------------------------------------------------------

QString NomeEmpresa(double empresa)
{
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    auto q = NovaConsulta({QStringLiteral(
        "select RAZAO_SOCIAL NOME from MIRVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->ParamByName(QStringLiteral("empresa"))->SetAsFloat(empresa);
    q->Open();
    if (q->IsEmpty())
        return QString();
    return q->Fields(0)->AsString().toUpper();
}

QImage LogotipoEmpresa()
{
    // A missing logo must never stop a report or a screen: every failure gives no picture.
    try {
        auto q = NovaConsulta({QStringLiteral(
            "select LOGOTIPO from MIRVO_FIS.EMPRESA "
            "where CODIGO_EMPRESA = MIRVO.PKG_MIRVO__GET_EMPRESA()")});
        q->Open();
        if (q->IsEmpty() || q->Fields(0)->IsNull())
            return QImage();
        QImage imagem;
        imagem.loadFromData(q->Fields(0)->AsBlob());
        return imagem;
    } catch (...) {
        return QImage();
    }
}

QString UsuarioBanco()
{
    auto q = NovaConsulta({QStringLiteral("select session_user \"USER\" from dual")});
    q->Open();
    return q->Fields(0)->AsString();
}

int CodigoUsuarioBanco()
{
    auto q = NovaConsulta({QStringLiteral("select uid() \"CODIGO_USER\" from dual")});
    q->Open();
    return q->Fields(0)->AsInteger();
}

QVariant EmpresaAtual()
{
    auto q = NovaConsulta(
        {QStringLiteral("select MIRVO.PKG_MIRVO__Get_Empresa() EMPRESA from dual")});
    q->Open();
    const QVariant v = q->Fields(0)->Value();
    if (VarIsNull(v))
        return QVariant();
    return QVariant(int(VarToInt(v)));
}

QDateTime DataHoraServidor()
{
    auto q = NovaConsulta({QStringLiteral("SELECT SYSDATE() \"Data\" FROM DUAL")});
    q->Open();
    return q->Fields(0)->AsDateTime();
}

QString ImportaParametrosSessao()
{
    QString linhas;
    {
        auto q = NovaConsulta({QStringLiteral(
            "select * from MIRVO.MIRVO_SESSION where name like '*BDE*%' order by n_value")});
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            QString nome = q->FieldByName(QStringLiteral("NAME"))->AsString();
            nome.remove(QStringLiteral("*BDE*"));
            linhas += nome + QLatin1Char('=') + q->FieldByName(QStringLiteral("C_VALUE"))->AsString()
                + QStringLiteral("\r\n");
        }
    }
    auto d = NovaConsulta(
        {QStringLiteral("delete from MIRVO.MIRVO_SESSION where name like '*BDE*%'")});
    d->ExecSQL();
    return linhas;
}

// ---- lookups -------------------------------------------------------------------------------

QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                         const QVariant &chave, const QString &condicao)
{
    ExigeIdentificador(campo.trimmed(), QStringLiteral("coluna"));
    auto q = NovaConsulta(TextoBusca(tabela, campo.trimmed(), campoChave, condicao));
    q->ParamByName(QStringLiteral("1"))->SetValue(chave);
    q->Open();
    if (q->IsEmpty())
        return QVariant();
    return q->Fields(0)->Value();
}

std::unique_ptr<TParams> BuscaRegistro(const QString &tabela, const QString &campos,
                                       const QString &campoChave, const QVariant &chave,
                                       const QString &condicao)
{
    auto q = NovaConsulta(TextoBusca(tabela, ListaCampos(campos), campoChave, condicao));
    q->ParamByName(QStringLiteral("1"))->SetValue(chave);
    q->Open();
    if (q->IsEmpty())
        return nullptr;
    auto lista = std::make_unique<TParams>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField *f = q->Fields(i);
        TParam *p = lista->CreateParam(f->DataType(), f->FieldName(), ptInputOutput);
        p->SetValue(f->AsString());
        p->SetDataType(f->DataType());
    }
    return lista;
}

QVariant ValorConfiguracao(const QString &campo)
{
    ExigeIdentificador(campo.trimmed(), QStringLiteral("coluna"));
    auto q = NovaConsulta(
        {QStringLiteral("SELECT ") + campo.trimmed() + QStringLiteral(" FROM MIRVO.CONFIG_MIRVO")});
    q->Open();
    if (q->IsEmpty())
        return QVariant();
    return q->Fields(0)->Value();
}

double ProximoSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        ExigeIdentificador(nome, QStringLiteral("sequência"));
        // The name travels as a bound value; the server resolves it to the sequence.
        auto q = NovaConsulta(
            {QStringLiteral("SELECT nextval(:SEQUENCIA::regclass) SEQUENCIAL FROM DUAL")});
        q->ParamByName(QStringLiteral("SEQUENCIA"))->SetAsString(nome);
        q->Open();
        return q->Fields(0)->AsFloat();
    } catch (const std::exception &) {
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

int EntidadeAtiva(double entidade)
{
    auto q = NovaConsulta({QStringLiteral(
        "SELECT ATIVA FROM MIRVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(entidade);
    q->Open();
    if (q->IsEmpty())
        return 0;
    return FlagAtiva(q->Fields(0)->Value());
}

namespace rotinasbanco_detail {
// Used by CategoriaPedidoAtiva: -1 no row, otherwise the category's ATIVA flag.
int SituacaoCategoria(double categoria)
{
    auto q = NovaConsulta({QStringLiteral(
        "SELECT ATIVA FROM MIRVO_VEN.CATEGORIA_PEDIDO "
        "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA")});
    q->ParamByName(QStringLiteral("CATEGORIA"))->SetAsFloat(categoria);
    q->Open();
    if (q->IsEmpty())
        return -1;
    const QVariant ativa = q->Fields(0)->Value();
    // A category whose flag was never set counts as active, as only 0 deactivates.
    return VarIsNull(ativa) ? 1 : FlagAtiva(ativa);
}
}  // namespace rotinasbanco_detail

// ---- key lists -----------------------------------------------------------------------------

void LimpaClausulaIn(int chave)
{
    auto q = NovaConsulta({QStringLiteral("DELETE FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q->ParamByName(QStringLiteral("Chave"))->SetAsInteger(chave);
    q->ExecSQL();
}

void GravaClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    switch (VarType(valor)) {
    case varSmallint:
    case varInteger:
    case varInt64:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case varDate:
        coluna = QStringLiteral("DATA ) ");
        break;
    case varString:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    auto q = NovaConsulta({QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , ") + coluna
                           + QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->ParamByName(QStringLiteral("CHAVE"))->SetAsInteger(chave);
    // Numbers and dates go with their own type, so the server never reads locale text.
    TParam *dados = q->ParamByName(QStringLiteral("DADOS"));
    if (VarType(valor) == varDate && valor.typeId() == QMetaType::QDate)
        dados->SetAsDate(valor.toDate());
    else
        dados->SetValue(valor);
    q->ExecSQL();
}

// ---- SQL text ------------------------------------------------------------------------------

void SubstituiTextoSQL(TQuery *query, const QString &antigo, const QString &novo)
{
    query->Close();
    QStringList &linhas = query->SQL();
    for (QString &linha : linhas)
        linha = SubstituiTodos(linha, antigo, novo);
}

bool RegistroAlterado(TQuery *query)
{
    if (!query || !query->Active() || query->IsEmpty() || query->ActiveRow() < 0)
        return false;
    const TDataSetState estado = query->State();
    for (int i = 0; i < query->FieldCount(); ++i) {
        TField *f = query->Fields(i);
        if (f->Calculated())
            continue;
        if (f->IsBlob()) {
            if (f->Modified())
                return true;
            continue;
        }
        if (estado == dsEdit) {
            if (VarToStr(f->NewValue()) != VarToStr(f->OldValue()))
                return true;
        } else if (estado == dsInsert) {
            if (!f->IsNull())
                return true;
        }
    }
    return false;
}
