/*
 * Prepares what the certificate tests print from and reads back the printed text. SetUp seeds a
 * small chain of orders, invoices, items and entry batches, fills a form and opens its two
 * printers. A test can then point the form's queries at its own rows with the abre helpers, run a
 * print, and compare pagina or row with text laid out by linha. The helpers work through the
 * shared form and the base fixture's connection, so they are usable only between SetUp and
 * TearDown. Report rows travel as SQL literals inside the query text, whereas orders, notes and
 * batches are real table rows.
 */
#include "cert_fixture.h"

namespace certtest {

// Numbering starts at 1 and only the description differs between copies, so all rows share the
// order and header values of modelo. With n of 0 or less the result is empty.
std::vector<Linha> linhas(int n, Linha modelo)
{
    std::vector<Linha> v;
    for (int k = 1; k <= n; ++k) {
        Linha l = modelo;
        l.descricao = QStringLiteral("ITEM %1").arg(k);
        v.push_back(l);
    }
    return v;
}

// Columns must be 1 or higher, since the index is the column minus 1. Cells may come in any order
// and may overlap: a later cell wins, but only where it has a non-blank character.
QString linha(std::initializer_list<std::pair<int, QString>> celulas)
{
    QString s;
    for (const auto &[coluna, texto] : celulas) {
        const int inicio = coluna - 1;
        // Pads only when the cell reaches past the current end, so an earlier, longer row is not
        // cut. For column 9 and a 7-character text the row must hold 8 + 7 = 15 characters.
        if (s.size() < inicio + texto.size())
            s = s.leftJustified(inicio + texto.size(), QLatin1Char(' '));
        // Skipping blanks lets right-aligned numbers be passed at their full field width. Eight
        // blanks and "100,500" at column 76 write only columns 84 to 90 and leave text under the
        // blanks intact.
        for (int k = 0; k < texto.size(); ++k)
            if (texto.at(k) != QLatin1Char(' '))
                s[inicio + k] = texto.at(k);
    }
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

namespace {

// Doubles single quotes so that a text such as D'OESTE becomes 'D''OESTE' and cannot end the SQL
// literal early. The copy is needed because replace changes the string in place.
QString literal(const QString &s) { return QStringLiteral("'") + QString(s).replace("'", "''") + "'"; }

}  // namespace

void CertTest::SetUp()
{
    // The base runs first because conn, adopted below and used by exec, comes from it.
    DbTest::SetUp();
    ResetFormatSettings();
    ui = std::make_unique<ui::testing::Environment>();
    // The date is fixed because the expected prints contain it as "05", "Março" and "26" or
    // "2026".
    clock = std::make_unique<ui::testing::FakeClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    database = std::make_unique<TDatabase>();
    database->SetDatabaseName("Data_Base");
    database->AdoptHandle(conn);

    // Company 1 works plant 1234; batch 3002 comes from another plant and is never stamped.
    exec("update mirvo_fis.empresa set sif = 1234 where codigo_empresa = 1;"
         "update mirvo_fis.empresa set sif = 5678 where codigo_empresa = 2;"
         "insert into mirvo_ven.produto (sequencial_produto, comestivel) values (11, 1), (12, null), (13, 0);"
         "insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa) values (101, 1), (102, 1), (103, 1), (104, 1);"
         "insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values"
         "  (501, 101, 'G'), (502, 102, 'G'), (503, 103, 'G');"
         "insert into mirvo_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto) values"
         "  (501, 11), (502, 11), (503, 12), (503, 13);"
         "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) values"
         "  (1001, 101, 11), (1002, 102, 11), (1003, 103, 12);"
         "insert into mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) values"
         "  (2001, 1001), (2002, 1001), (2003, 1002), (2004, 1003);"
         "insert into mirvo_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, codigo_sif) values"
         "  (3001, 2001, '1234'), (3002, 2002, '5678'), (3003, 2003, '1234'), (3004, 2004, '1234');"
         "update mirvo.config_mirvo set calculo_faturamento = 'METODO_A'");

    form = new TF_CertificadoInspecao(nullptr);
    form->Q_Empresa->SetSQLText("select 'CAMPO GRANDE - MS'::varchar as cidade, 'FRIGORIFICO QUENARI S/A'::varchar as nome_empresa");
    form->Q_Empresa->Open();
    // Needs the form, so it cannot move above its creation. Tests that want the other setting call
    // it again with a different value.
    abreParametros(1);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetText("14:30:00");
    form->NumeroDocumento = 77;
    form->QuantidadeRegistros = 1;
    form->RDprint1->Abrir();
    form->RDprint2->Abrir();
}

// Undoes SetUp in reverse: the form goes before the database its queries use, and the database
// before the base ends the connection it adopted. The final format reset keeps settings changed by
// a test from reaching the next one.
void CertTest::TearDown()
{
    delete form;
    form = nullptr;
    database.reset();
    clock.reset();
    ui.reset();
    ResetFormatSettings();
    DbTest::TearDown();
}

// Each row becomes one tuple of a VALUES list. The order of the fields in v must match the names
// in cols one for one, 27 in both; a field added to one has to be added to the other at the same
// place.
void CertTest::abreRelatorio(const std::vector<Linha> &rows)
{
    QStringList valores;
    int ordem = 0;
    exec("delete from mirvo.clausula_in where chave = 0");
    for (const Linha &l : rows) {
        // QString::number writes a decimal point whatever the format settings are, so 1234.5
        // arrives as 1234.500::numeric. The casts fix the column types, and dataEmissao must be
        // text the server can read as a timestamp.
        const QStringList v{QString::number(++ordem), QString::number(l.pedido), QString::number(l.produto),
                            literal(l.descricao), QString::number(l.peso, 'f', 3) + "::numeric",
                            QString::number(l.quantidade, 'f', 2) + "::numeric", literal(l.natureza),
                            literal(l.consignatario), literal(l.destino), literal(l.observacao), literal(l.notas),
                            literal(l.remetente), literal(l.embarcador), literal(l.pontoEmbarque), literal(l.marca),
                            literal(l.estabelecimentoOrigem), literal(l.sif), literal(l.lacre), literal(l.placas),
                            literal(l.placaVeiculo), literal(l.dataEmissao) + "::timestamp", QString::number(l.empresa),
                            literal(l.meioTransporte), literal(l.sifEmpresa), literal(l.nomeFantasia),
                            literal(l.validade), literal(l.cidade)};
        valores << "(" + v.join(", ") + ")";
        // Several rows often belong to one order, so the order is inserted only if key 0 does not
        // list it yet. Three rows of order 101 leave a single entry.
        exec("insert into mirvo.clausula_in (chave, numero) select 0, " + std::to_string(l.pedido) +
             " where not exists (select 1 from mirvo.clausula_in where chave = 0 and numero = " +
             std::to_string(l.pedido) + ")");
    }
    const QString cols = QStringLiteral(
        "ordem, sequencial_pedido, sequencial_produto, descricao, peso, quantidade, natureza_volume, "
        "consignatario, destino, observacao_certificado, notas, remetente, embarcador, ponto_embarque, "
        "marca, estabelecimento_origem, sif, numero_lacre, placas, placa_veiculo, data_emissao, "
        "codigo_empresa, meio_transporte, sif_empresa, nome_fantasia, producao_validade_produto, cidade");
    TQuery *q = form->Q_Relatorio;
    q->Close();
    // SQL has no VALUES list without tuples, so an empty report selects from one typed dummy row
    // that "where false" removes. The query opens with zero records but still has its columns, all
    // except ordem.
    if (rows.empty())
        q->SetSQLText("select " + QString(cols).replace("ordem, ", "") +
                      " from (select 1 ordem, 0 sequencial_pedido, 0 sequencial_produto, ''::text descricao, 0::numeric peso,"
                      " 0::numeric quantidade, ''::text natureza_volume, ''::text consignatario, ''::text destino,"
                      " ''::text observacao_certificado, ''::text notas, ''::text remetente, ''::text embarcador,"
                      " ''::text ponto_embarque, ''::text marca, ''::text estabelecimento_origem, ''::text sif,"
                      " ''::text numero_lacre, ''::text placas, ''::text placa_veiculo, null::timestamp data_emissao,"
                      " 0 codigo_empresa, ''::text meio_transporte, ''::text sif_empresa, ''::text nome_fantasia,"
                      " ''::text producao_validade_produto, ''::text cidade) t where false");
    else
        q->SetSQLText("select * from (values " + valores.join(", ") + ") as t(" + cols + ") order by ordem");
    q->Open();
}

void CertTest::abreParametros(int imprimeDados)
{
    form->Q_Verifica_Imprime_Dados->Close();
    form->Q_Verifica_Imprime_Dados->SetSQLText(
        QStringLiteral("select %1 as imprime_dados_certificado, 0 as soma_frete_nota").arg(imprimeDados));
    form->Q_Verifica_Imprime_Dados->Open();
}

// The update has no filter, so every order gets the same observation; an empty one is stored as
// null. It runs before Q_Pedidos is reopened so that the query reads the new value.
void CertTest::abrePedidos(const QString &observacao)
{
    exec("update mirvo_ven.pedido set observacao_certificado = " +
         (observacao.isEmpty() ? std::string("null") : literal(observacao).toStdString()));
    form->Q_Pedidos->Close();
    form->Q_Pedidos->SetSQLText("select sequencial_pedido, observacao_certificado from mirvo_ven.pedido"
                                " order by sequencial_pedido");
    form->Q_Pedidos->Open();
}

// Call it once per test, since the fixed keys 7, 900 and 1 are inserted outright. Invoice numbers
// follow from the keys: 501 gives 7000 + 501 - 500 = 7001. Every invoice gets romaneio 900, but of
// the orders only 101 and 102 do.
void CertTest::notasComposicao(int extra)
{
    exec("insert into mirvo_fro.equipamento values (7, 'TRUCK BAU REFRIGERADO');"
         "insert into mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data_saida, numero_lacre, codigo_veiculo, placa_veiculo)"
         "  values (900, 1, '2026-03-05 06:15', 'L-900', 7, 'DEF5678');"
         "insert into mirvo_fin.cliente (codigo_cliente, razao_social, cidade, uf, endereco, numero) values"
         "  (1, 'SUPERMERCADO ALFA LTDA', 'DOURADOS', 'MS', 'RUA A', '10');"
         "update mirvo_fis.empresa set cidade = 'CAMPO GRANDE', uf = 'MS', estabelecimento_origem = 'SIF 1234'"
         "  where codigo_empresa = 1;"
         "update mirvo_ven.pedido set sequencial_romaneio = 900 where sequencial_pedido in (101, 102);"
         "update mirvo_mat.nota_saida set nota_saida = 7000 + sequencial_nota_saida - 500, codigo_cliente = 1,"
         "  codigo_empresa = 1, sequencial_romaneio = 900, data_emissao = '2026-02-10';"
         "update mirvo_ven.produto set codigo_produto = sequencial_produto, especie_volume = 'CX',"
         "  descricao_certificado = 'PRODUTO ' || sequencial_produto;"
         "update mirvo_ven.item_saida_produto set quantidade = 5, peso = 100;");
    // Runs after the updates above, which have no filter and would otherwise set these items to
    // quantity 5 and weight 100 instead of 1 and 10. With extra = 2, products 21 and 22 join
    // invoice 501.
    if (extra > 0)
        exec("insert into mirvo_ven.produto (sequencial_produto, codigo_produto, especie_volume, descricao_certificado)"
             " select 20 + g, 20 + g, 'CX', 'PRODUTO ' || (20 + g) from generate_series(1, " + std::to_string(extra) + ") g;"
             "insert into mirvo_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, peso)"
             " select 501, 20 + g, 1, 10 from generate_series(1, " + std::to_string(extra) + ") g");
}

QStringList CertTest::pagina(int numero, TRDprint *printer)
{
    return rdTextPage((printer ? printer : form->RDprint1)->Pagina(numero));
}

// linha counts from 1. A row past the end of the page gives an empty string, so comparing with
// QString() cannot tell a blank row from one that does not exist.
QString CertTest::row(int numero, int linha, TRDprint *printer)
{
    const QStringList p = pagina(numero, printer);
    return linha - 1 < p.size() ? p.at(linha - 1) : QString();
}

std::string CertTest::carimbo(int lote)
{
    // Without coalesce a single null would make the whole concatenation null, hiding a batch where
    // only one of the two fields is set.
    return scalar("select coalesce(tipo_documento, '') || '/' || coalesce(numero_documento::text, '')"
                  " from mirvo_pcp.lote_entrada where id_lote_entrada = " + std::to_string(lote));
}

}  // namespace certtest
