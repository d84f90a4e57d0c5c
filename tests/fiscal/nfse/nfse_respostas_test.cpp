// The readers of the providers' answers (batch reception, batch situation,
// view link, session opening): every hand-made answer of
// tests/fixtures/nfse/respostas read with the provider of its family and
// compared field by field, the ABRASF answers against their schema, the
// edges of each family, and broken answers that must give a result or the
// library's error.
#include "dateutils.h"
#include "exceptions.h"
#include "dfeutil.h"
#include "nfseabrirsessaoresposta.h"
#include "nfsecancnfseresposta.h"
#include "nfsecodigos.h"
#include "nfseconssitloterpsresposta.h"
#include "nfseconsurlresposta.h"
#include "nfseenvloterpsresposta.h"
#include "nfselerlistanfse.h"
#include "radudfeexception.h"
#include "radudfexslibxml2.h"
#include "respostas_fixturas.h"
#include "respostas_lista.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// gtest prints a std::string as readable text when a comparison fails, and it compares directly
// with the literals of the tables. toStdString writes UTF-8, so accented messages match literals
// kept in UTF-8.
std::string s(const QString &t)
{
    return t.toStdString();
}

// The moment the readers that stamp the reception with the clock write.
const QDateTime kAgora(QDate(2026, 1, 2), QTime(3, 4, 5));

// Writes carriage returns and line feeds as the two characters \r and \n. A record is lines joined
// by line feeds, so a raw break inside a value would read as a further line of the record. An
// answer that ends in a line break therefore stands in the tables with an escaped backslash, as in
// the smarapd-recusado.xml row.
QString visivel(QString t)
{
    return t.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// An invalid date gives an empty text, which linha then leaves out, so a date that was not read
// needs no mark in the rows. A date without a time comes out as midnight, such as
// 2019-03-05T00:00:00.
QString data(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

// Joins six fields with five slashes and keeps the empty ones, so a value is known by its place:
// /501/K9L8//40/ is note 501 with code K9L8, no link and RPS 40. A key with nothing in it gives
// "/////", the text that mensagens and the list summary compare with to leave the key out.
QString chave(const TChaveNFeRPS &c)
{
    return QStringList{c.InscricaoPrestador, c.NumeroNFe, c.CodigoVerificacao, c.Link,
                       c.NumeroRPS,          c.SerieRPS}
        .join(QLatin1Char('/'));
}

// A record as lines "name=value", the empty ones left out; a message as
// "msg=Codigo|Mensagem|Correcao" followed by the RPS, key, access key and
// situation it names, when it names them.
void linha(QStringList &l, const char *nome, const QString &valor)
{
    if (!valor.isEmpty())
        l << QString::fromLatin1(nome) + QLatin1Char('=') + visivel(valor);
}

// Adds one line per message in the order of the collection, so a row also fixes the order in which
// the reader stored them. Repeated messages stay repeated: issdigital-recusado.xml expects E1
// twice.
void mensagens(QStringList &l, const TMsgRetornoCollection &msgs)
{
    for (const TMsgRetornoCollectionItem &m : msgs) {
        // The two bars stand even when the fields are empty, so a message with no code, text or
        // correction is still seen as "msg=||".
        QString t = QStringLiteral("msg=") +
                    visivel(QStringList{m.Codigo, m.Mensagem, m.Correcao}.join(QLatin1Char('|')));
        // The type is left out of this condition because it has a text even on an RPS that was not
        // filled, as the "rps=//1" of the list rows shows. Counting it would put an RPS on
        // messages that name none.
        if (!m.IdentificacaoRps.Numero.isEmpty() || !m.IdentificacaoRps.Serie.isEmpty())
            t += QStringLiteral("|rps=%1/%2/%3")
                     .arg(m.IdentificacaoRps.Numero, m.IdentificacaoRps.Serie,
                          TipoRPSToStr(m.IdentificacaoRps.Tipo));
        if (chave(m.ChaveNFeRPS) != QLatin1String("/////"))
            t += QStringLiteral("|chave=") + chave(m.ChaveNFeRPS);
        if (!m.ChaveAcessoNFSe.isEmpty())
            t += QStringLiteral("|nfse=") + m.ChaveAcessoNFSe;
        if (!m.Situacao.isEmpty())
            t += QStringLiteral("|sit=") + m.Situacao;
        l << t;
    }
}

// The block is taken as absent when both the batch number and the CPF/CNPJ are empty, so one
// holding just a date or counts leaves no line. The SP answer of
// DataInvalidaDaFalseEGuardaOQueFoiLido is such a case.
void informacoes(QStringList &l, const TInformacoesLote &i)
{
    if (i.NumeroLote.isEmpty() && i.CpfCnpj.isEmpty())
        return;
    // The first arg call fills %1 to %4 in one pass and the numeric ones then take the lowest
    // marker left, so the calls must keep the order of the fields. The total prints in its short
    // form: 1500.5, or 0 for nothing.
    l << QStringLiteral("info=%1/%2/%3/%4/%5/%6/%7")
             .arg(i.NumeroLote, i.InscricaoPrestador, i.CpfCnpj, data(i.DataEnvioLote))
             .arg(i.QtdNotasProcessadas)
             .arg(i.TempoProcessamento)
             .arg(i.ValorTotalServicos.toDouble());
}

// Flattens a reading into text, so one string comparison covers its fields and a failure shows
// both records whole. The first line is the value LerXml returned; the order of the lines after it
// is fixed here and the rows must follow it. ler picks the overload by the type of the reader.
QString resumo(const TretEnvLote &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    const TInfRec &i = r.InfRec;
    linha(l, "lote", i.NumeroLote);
    linha(l, "protocolo", i.Protocolo);
    linha(l, "data", data(i.DataRecebimento));
    linha(l, "sucesso", i.Sucesso);
    informacoes(l, i.InformacoesLote);
    // Keys are listed even when empty, unlike those of the messages, because their number matters:
    // giap-referencia-invalida.xml expects a second key of bare slashes after /4411/GP56BB//83/.
    for (const TChaveNFeRPSCollectionItem &c : i.ListaChaveNFeRPS)
        l << QStringLiteral("chave=") + chave(c.ChaveNFeRPS);
    mensagens(l, i.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

// The situation is printed as the reader left it. Families have their own values, such as "4" or
// "Erro" in the abrasf rows and "5" or "3" in the conam ones, so it can't be turned into a number
// here.
QString resumo(const TretSitLote &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    const TInfSit &i = r.InfSit;
    linha(l, "lote", i.NumeroLote);
    linha(l, "situacao", i.Situacao);
    linha(l, "sucesso", i.Sucesso);
    informacoes(l, i.InformacoesLote);
    mensagens(l, i.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

QString resumo(const TretURL &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    linha(l, "url", r.InfURL.UrlVisualizacao);
    return l.join(QLatin1Char('\n'));
}

QString resumo(const TretAbrirSessao &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    linha(l, "hash", r.InfAbrirSessao.HashIdentificador);
    mensagens(l, r.InfAbrirSessao.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

QString resumo(const TretCancNFSe &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    const TInfCanc &i = r.InfCanc;
    linha(l, "data", data(i.DataHora));
    linha(l, "confirmacao", i.ConfirmacaoId);
    linha(l, "sucesso", i.Sucesso);
    linha(l, "protocolo", i.Protocolo);
    linha(l, "mensagem", i.Mensagem);
    const TPedidoCancelamento &p = i.Pedido;
    // Six fields joined as in chave, with the same "/////" for a request that was not read. The
    // places tell the values apart: in pedido=S1/////C001 the ID is S1 and the cancellation code
    // C001, with nothing between them.
    const QString pedido = QStringList{p.InfID.ID,
                                       p.IdentificacaoNfse.Numero,
                                       p.IdentificacaoNfse.Cnpj,
                                       p.IdentificacaoNfse.InscricaoMunicipal,
                                       p.IdentificacaoNfse.CodigoMunicipio,
                                       p.CodigoCancelamento}
                               .join(QLatin1Char('/'));
    if (pedido != QLatin1String("/////"))
        l << QStringLiteral("pedido=") + pedido;
    // A cancelled note is listed even with its three fields empty, so sigiss-cancelado.xml expects
    // "cancelada=//" and a reader that stopped adding the entry would fail.
    for (const TNotasCanceladasCollectionItem &n : i.NotasCanceladas)
        l << QStringLiteral("cancelada=%1/%2/%3")
                 .arg(n.InscricaoMunicipalPrestador, n.NumeroNota, n.CodigoVerificacao);
    informacoes(l, i.InformacoesLote);
    mensagens(l, i.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

// An item's XML in short: its beginning and its end.
QString xmlCurto(const QString &xml)
{
    // Line breaks are escaped before the cut, so the lengths count the escaped text. Up to 48
    // characters stay whole; a longer text keeps 24 from the start and 16 from the end, 43 with
    // the dots. The 16 are just enough for the closing tags of InfNfse, less its first character,
    // and Nfse.
    const QString t = visivel(xml);
    return t.size() <= 48 ? t : t.left(24) + QStringLiteral("...") + t.right(16);
}

// The head fields come first, then one line per note, then the messages. A note has a fixed part,
// printed even when empty, and optional parts joined by bars, so a reader that starts to fill one
// of these shows up in the row.
QString resumo(const TRetornoNFSe &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    linha(l, "protocolo", r.Protocolo);
    linha(l, "situacao", r.Situacao);
    linha(l, "sucesso", r.ListaNFSe.Sucesso);
    // Version "2" is left out, so a row names the version just when the reader gave another one,
    // such as the "1" of abrasf-cidade.xml.
    if (r.VersaoXML != QLatin1String("2"))
        linha(l, "versao", r.VersaoXML);
    if (chave(r.ListaNFSe.ChaveNFeRPS) != QLatin1String("/////"))
        l << QStringLiteral("chave=") + chave(r.ListaNFSe.ChaveNFeRPS);
    for (const TLerListaNFSeCollectionItem &item : r.ListaNFSe.CompNfse) {
        const TNFSe &n = item.NFSe;
        // The nine texts go through a single arg call, which replaces the markers in one pass, so
        // a percent sign inside a value is not taken for a marker. A note with nothing read gives
        // nfse=//|rps=//1|lote=|protocolo=|sit=, the 1 being the text of the RPS type.
        QString t = QStringLiteral("nfse=%1/%2/%3|rps=%4/%5/%6|lote=%7|protocolo=%8|sit=%9")
                        .arg(n.Numero, n.CodigoVerificacao, data(n.DataEmissao), n.IdentificacaoRps.Numero,
                             n.IdentificacaoRps.Serie, TipoRPSToStr(n.IdentificacaoRps.Tipo), n.NumeroLote,
                             n.Protocolo, n.Situacao);
        if (n.dhRecebimento.isValid())
            t += QStringLiteral("|recebida=") + data(n.dhRecebimento);
        // The flag decides, not the date: a note cancelled without a date prints "cancelada=" with
        // nothing after it, as in ipm-nfse.xml.
        if (n.Cancelada == snSim)
            t += QStringLiteral("|cancelada=") + data(n.NfseCancelamento.DataHora);
        if (!n.Link.isEmpty())
            t += QStringLiteral("|link=") + n.Link;
        if (!n.Autenticador.isEmpty())
            t += QStringLiteral("|autenticador=") + n.Autenticador;
        if (!n.Tomador.IdentificacaoTomador.CpfCnpj.isEmpty())
            t += QStringLiteral("|tomador=") + n.Tomador.IdentificacaoTomador.CpfCnpj;
        // Zero and absent amounts look the same here and are left out. Two decimals are fixed, so
        // 50 prints as 50.00.
        if (n.Servico.Valores.ValorServicos.toDouble() != 0)
            t += QStringLiteral("|valor=") +
                 QString::number(n.Servico.Valores.ValorServicos.toDouble(), 'f', 2);
        for (const TParcelasCollectionItem &p : n.CondicaoPagamento.Parcelas)
            t += QStringLiteral("|parcela=%1/%2/%3")
                     .arg(p.Parcela)
                     .arg(data(p.DataVencimento))
                     .arg(p.Valor.toDouble(), 0, 'f', 2);
        if (!n.XML.isEmpty())
            t += QStringLiteral("|xml=") + xmlCurto(n.XML);
        l << t;
    }
    mensagens(l, r.ListaNFSe.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

// What a reader is given besides the answer: the list reader finds the
// providers of the ABRASF answers in the Cidades.ini of its fixtures.
template <typename R> void preparar(R &) {}

// A plain function wins over the template for this type, so ler and lerQuebradas need no case of
// their own. It must stay declared above both: the name is looked up where those templates are
// written, and an overload added below them would leave the empty template in use without an
// error.
void preparar(TRetornoNFSe &r)
{
    r.PathIniCidades = testutil::fixture(QStringLiteral("nfse/respostas/lerlistanfse"));
}

// Reads one answer from start to end with a new reader, so no field or level of an earlier answer
// can reach the record. The provider and the text must be set before LerXml. Its result is kept in
// ok and passed on, since false can still come with the fields read so far.
template <typename R> QString ler(const QString &texto, TnfseProvedor provedor)
{
    // Holds the clock at kAgora; it must be created before LerXml and outlive it. Readers that
    // stamp the reception then give 2026-01-02T03:04:05, a date the rows can state.
    rtl::TestClock relogio(kAgora);
    R r;
    preparar(r);
    r.Provedor = provedor;
    r.Leitor.Arquivo = texto;
    const bool ok = r.LerXml();
    return resumo(r, ok);
}

// Every file of a reader's folder has its row and every row its file; each
// file, read with its family's provider, gives the row's record.
template <typename R> void conferirFixturas(const char *leitor, const QMap<QString, QString> &esperados)
{
    const QString pasta = QString::fromLatin1(leitor);
    const QStringList arquivos = respostas::Fixturas(pasta);
    ASSERT_FALSE(arquivos.isEmpty()) << leitor;
    // Both lists are compared as one text, so order counts: a QMap gives its keys sorted by
    // character code whatever order the rows are written in, and Fixturas has to list the files
    // the same way. A new file without a row, or a row whose file was removed, fails here.
    EXPECT_EQ(s(QStringList(esperados.keys()).join(QLatin1Char(' '))), s(arquivos.join(QLatin1Char(' '))));
    for (const QString &arquivo : arquivos) {
        // The provider comes from the file's name, looked up among those this reader knows, so a
        // new fixture has to be named after a provider or family the reader handles. The ASSERT
        // keeps the dereference below from touching an empty optional.
        const auto provedor = respostas::ProvedorDaFixtura(arquivo, R::ProvedoresConhecidos());
        ASSERT_TRUE(provedor.has_value()) << s(arquivo) << ": no provider of this reader is named so";
        EXPECT_EQ(s(esperados.value(arquivo)),
                  s(ler<R>(respostas::TextoDaFixtura(pasta, arquivo), *provedor)))
            << s(pasta + QLatin1Char('/') + arquivo) << " read as " << s(NomeEnumeradoNFSe(*provedor));
    }
}

// Builds an expected record with the same line feed between lines that resumo uses. The literals
// are read as UTF-8 because some rows hold accents, such as the one of ipm-usuario.xml.
QString linhas(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *x : l)
        r << QString::fromUtf8(x);
    return r.join(QLatin1Char('\n'));
}

TEST(NFSeRespostas, FixturasDeRecepcaoDeLote)
{
    const QString agora = QStringLiteral("data=") + data(kAgora);
    // linhas takes plain char pointers, and a.constData() points into this array, so it has to
    // live until the table below is built.
    const QByteArray a = agora.toUtf8();
    // The first line tells how the reading ended, not whether the batch was accepted:
    // abrasf-recusado.xml gives "true" with two messages, while ipm-recusado.xml and
    // giap-recusado.xml give "false". Codes and texts are expected as the reader leaves them, so
    // the SOAP 1.2 faults keep the Value and Text marks around them. giap-referencia-invalida.xml
    // shows a reading that ends in "false" and still keeps the protocol, the date and the first
    // key.
    conferirFixturas<TretEnvLote>(
        "envloterps",
        {
            {"abrasf-aceito.xml",
             linhas({"true", "lote=41", "protocolo=8F3A2B1C9D", "data=2019-03-05T10:20:30"})},
            {"abrasf-data-curta.xml",
             linhas({"true", "lote=42", "protocolo=77001", "data=2019-03-05T00:00:00"})},
            {"abrasf-erros-webservice.xml",
             linhas({"true", "msg=WS01|Usuario sem permissao|", "msg=500|Falha interna|Contate o suporte"})},
            {"abrasf-falha-soap11.xml",
             linhas({"true", "msg=soap:Server|Servidor indisponivel|Tente mais tarde"})},
            {"abrasf-falha-soap12.xml",
             linhas({"true", "msg=<Value>env:Receiver</Value>|<Text>Falha ao processar o lote</Text>|Banco "
                             "de dados fora do ar"})},
            {"abrasf-mensagens-falhas.xml",
             linhas({"true", "msg=E4|Assinatura invalida|", "msg=soap:Client|Requisicao invalida|",
                     "msg=<Value>soap12:Sender</Value>|<Text>Mensagem recusada</Text>|"})},
            {"abrasf-mensagens-rps.xml",
             linhas({"true", "msg=E10|RPS ja informado|Informe outro numero|rps=101/A/1",
                     "msg=E11|Data de emissao futura|Corrija a data|rps=102/B/2"})},
            {"abrasf-recusado.xml",
             linhas({"true",
                     "msg=E4|Assinatura do lote invalida|Assine o lote com o certificado do prestador",
                     "msg=E160|Lote sem RPS|"})},
            {"abase-recusado.xml", linhas({"true", "msg=L12|Prestador bloqueado||rps=14/1/1",
                                           "msg=L12|Prestador bloqueado||rps=14/1/1"})},
            {"aeg-recusado.xml",
             linhas({"true", "msg=33|Certificado vencido|", "msg=34|Lote fora do prazo|"})},
            {"assessorpublico-aceito.xml", linhas({"true", "protocolo=4587", a.constData(), "sucesso=Sim"})},
            {"assessorpublico-recusado.xml", linhas({"false", "msg=|Lote com RPS duplicado|"})},
            {"conam-aceito.xml", linhas({"true", "lote=4471", "protocolo=4471", "sucesso=Arquivo Aceito"})},
            {"conam-recusado.xml",
             linhas({"true", "sucesso=Arquivo com erro", "msg=117|Data de emissao invalida|",
                     "msg=208|Valor do servico zerado|"})},
            {"cta-aceito.xml", linhas({"true", "lote=77", "protocolo=77", "data=2019-03-05T10:20:30",
                                       "sucesso=true", "chave=/501/K9L8//40/", "chave=/502/M7N6//41/"})},
            {"cta-recusado.xml", linhas({"true", "sucesso=false", "msg=31|Inscricao municipal inexistente|",
                                         "msg=|Falha na comunicacao com o banco|"})},
            {"el-aceito.xml", linhas({"true", "lote=88", "protocolo=20190305102030",
                                      "data=2019-03-05T10:20:30", "msg=L001|Lote recebido|"})},
            {"el-recusado.xml", linhas({"true", "msg=E042|Numero do lote ja utilizado|",
                                        "msg=E043|Prestador sem autorizacao|"})},
            {"elotech-aceito.xml", linhas({"true", "lote=9", "protocolo=ELT-9", "data=2019-03-05T10:20:30",
                                           "chave=/41190312345678000195000000000031////",
                                           "chave=/41190312345678000195000000000032////"})},
            {"equiplano-aceito.xml",
             linhas({"true", "lote=15", "protocolo=73920", "data=2019-03-05T10:20:30"})},
            {"equiplano-recusado.xml", linhas({"true", "msg=E01|CNPJ invalido|Informe o CNPJ do prestador",
                                               "msg=E07|Lote vazio|", "msg=A02|Data futura|"})},
            {"friburgo-aceito.xml",
             linhas({"true", "lote=60", "protocolo=FRB-000123", "data=2019-03-05T10:20:30"})},
            {"friburgo-recusado.xml", linhas({"true", "lote=61", "data=2019-03-05T10:20:30",
                                              "msg=12|Lote duplicado|Envie um novo lote"})},
            {"geisweb-aceito.xml", linhas({"true", "msg=false|Lote recebido|"})},
            {"geisweb-recusado.xml",
             linhas({"true", "msg=true|CNPJ nao autorizado|", "msg=true|Lote vazio|"})},
            {"giap-aceito.xml", linhas({"true", "protocolo=200", a.constData(), "sucesso=True",
                                        "chave=/4410/GP55AA/https://giap.exemplo.test/nota/4410/81/"})},
            {"giap-recusado.xml", linhas({"false", "sucesso=False", "msg=E1 |Campo invalido| informe o CNPJ",
                                          "msg=E7 ||Aliquota ausente"})},
            {"giap-referencia-invalida.xml", linhas({"false", "protocolo=200", a.constData(), "sucesso=True",
                                                     "chave=/4411/GP56BB//83/", "chave=/////"})},
            {"governa-aceito.xml",
             linhas({"true", "protocolo=0", a.constData(), "sucesso=V", "chave=/1201/X7Y8Z9//31/"})},
            {"governa-recusado.xml",
             linhas({"true", "msg=|RPS 32: valor do servico invalido|", "msg=|RPS 33: tomador sem CNPJ|"})},
            {"infisc-aceito.xml",
             linhas({"true", "lote=301", "protocolo=301", "data=2019-03-05T10:20:30", "sucesso=100"})},
            {"infisc-recusado.xml",
             linhas({"true", "sucesso=200",
                     "msg=12|E12 Lote invalido Error CNPJ 12345678000195 DATA 2019-03-05T10:20:30|"})},
            {"infisc-recusado-error.xml",
             linhas({"true", "sucesso=200", "msg=|Error de schema na tag cLote CNPJ 12345678000195 DATA |"})},
            {"ipm-aceito.xml",
             linhas({"true", "lote=310", "protocolo=A1B2C3D4E5", "data=2019-03-05T10:20:30",
                     "chave=/310/A1B2C3D4E5/https://nfse.exemplo.test/ver?n=310&c=A1B2/310/1"})},
            {"ipm-recusado.xml", linhas({"false", "msg=00129|00129 - Prestador nao habilitado|",
                                         "msg=00044|00044 - Tomador sem endereco|"})},
            {"ipm-usuario.xml", linhas({"false", "msg=00002|Usuário e/ou senha informados são inválidos|"})},
            {"issdigital-recusado.xml", linhas({"true", "msg=E1|Primeira lista|", "msg=E1|Primeira lista|",
                                                "msg=E2|Segunda lista||rps=5/U/3"})},
            {"isscuritiba-falha.xml", linhas({"true"})},
            {"issdsf-aceito.xml",
             linhas({"true", "lote=2711", "protocolo=2711", "data=2019-03-05T10:20:30", "sucesso=true",
                     "msg=203|Aliquota informada difere da cadastrada|"})},
            {"issdsf-enviar-return.xml",
             linhas({"true", "msg=|<enviarReturn>Lote rejeitado: XML mal formado</enviarReturn>|"})},
            {"issdsf-recusado.xml",
             linhas({"true", "sucesso=false", "msg=1|Assinatura invalida|", "msg=22|RPS ja enviado|"})},
            {"nfsebrasil-aceito.xml",
             linhas({"true", "lote=12", "protocolo=AB12CD", "sucesso=true", "msg=|RPS 1 recebido\\r|"})},
            {"nfsebrasil-recusado.xml",
             linhas({"true", "lote=13", "sucesso=false", "msg=|Valor do servico invalido\\r|",
                     "msg=|Tomador sem endereco\\r|"})},
            {"siat-aceito.xml",
             linhas({"true", "lote=19", "protocolo=19", "data=2019-03-05T10:20:30", "sucesso=true"})},
            {"siat-recusado.xml", linhas({"true", "msg=||", "msg=|Servico indisponivel|"})},
            {"sigiss-aceito.xml",
             linhas({"true", "protocolo=3021", a.constData(), "sucesso=1", "msg=0|Nota gerada|"})},
            {"sigiss-recusado.xml",
             linhas({"true", "sucesso=0", "msg=12|Tomador invalido|", "msg=19|Aliquota invalida|"})},
            {"smarapd-aceito.xml", linhas({"true", "protocolo=99881", "data=2019-03-05T00:00:00"})},
            {"smarapd-recusado.xml", linhas({"true", "msg=|<recibo><codrecibo></codrecibo><Erro>Inscricao "
                                                     "municipal nao cadastrada</Erro></recibo>\\n|"})},
            {"sp-aceito.xml",
             linhas({"true", "lote=5512", "protocolo=5512", "data=2019-03-05T10:20:30", "sucesso=true",
                     "info=5512/39616924/12345678000195/2019-03-05T10:20:30/3/2/1500.5",
                     "chave=39616924/101/AB12CD34//7/A", "chave=39616924/102/EF56GH78//8/A",
                     "chave=39616924/103/IJ90KL12//9/A",
                     "msg=224|Aliquota divergente||chave=39616924//EF56GH78///"})},
            {"sp-recusado.xml", linhas({"true", "lote=0", "data=2019-03-05T10:20:30", "sucesso=false",
                                        "info=0/39616924/12345678909/2019-03-05T10:20:30/0/0/0",
                                        "msg=1057|RPS ja convertido em NFS-e||chave=39616924////7/A"})},
        });
}

TEST(NFSeRespostas, FixturasDeSituacaoDoLote)
{
    // Three families give nothing here: the issdsf, nfsebrasil and siat answers expect the single
    // line "false". In infisc-processado.xml two notes with two messages each give four lines,
    // each naming its note's access key and situation. abrasf-aguardando.xml reads as "2" with the
    // code E92, a rule that SituacaoABRASFPelasMensagens covers by itself.
    conferirFixturas<TretSitLote>(
        "conssitloterps",
        {
            {"abrasf-aguardando.xml", linhas({"true", "situacao=2", "msg=E92|Lote ainda em processamento|"})},
            {"abrasf-consultarlote.xml",
             linhas({"true", "lote=13", "situacao=Erro", "msg=E23|Tomador sem endereco||rps=55/B/2"})},
            {"abrasf-erro.xml", linhas({"true", "situacao=Erro", "msg=E10|RPS ja informado|"})},
            {"abrasf-falha-soap11.xml",
             linhas({"true", "situacao=Erro", "msg=soap:Server|Servidor indisponivel|"})},
            {"abrasf-falha-soap12.xml", linhas({"true", "situacao=Erro", "msg=||"})},
            {"abrasf-processado.xml", linhas({"true", "lote=12", "situacao=4"})},
            {"abrasf-recusado.xml",
             linhas({"true", "situacao=2", "msg=E10|RPS ja informado|Informe outro numero",
                     "msg=E92|Lote ainda em processamento|"})},
            {"assessorpublico-processado.xml", linhas({"true", "lote=700"})},
            {"assessorpublico-recusado.xml",
             linhas({"true", "lote=701", "msg=RPS 5|Valor invalido|",
                     "msg=RPS 6|Item inexistente<STATUS>Corrija o item</STATUS>|Corrija o item", "msg=||"})},
            {"conam-processado.xml", linhas({"true", "lote=4471", "situacao=5", "sucesso=Arquivo Aceito"})},
            {"conam-recusado.xml",
             linhas({"true", "situacao=3", "sucesso=Arquivo com erro", "msg=117|Data de emissao invalida|"})},
            {"el-processado.xml", linhas({"true", "lote=88", "situacao=4"})},
            {"el-recusado.xml", linhas({"true", "lote=89", "situacao=3", "msg=E042|Lote com erro|"})},
            {"equiplano-processado.xml", linhas({"true", "lote=15", "situacao=1"})},
            {"equiplano-recusado.xml",
             linhas({"true", "lote=16", "situacao=2", "msg=E05|Lote com erros|Consulte o lote",
                     "msg=A01|Lote antigo|"})},
            {"infisc-aguardando.xml", linhas({"true", "lote=302", "situacao=1"})},
            {"infisc-processado.xml",
             linhas({"true", "lote=301", "situacao=2",
                     "msg=|Nota autorizada||nfse=4319031234567800019500100000000011|sit=100",
                     "msg=33|E33 Aliquota Error||nfse=4319031234567800019500100000000011|sit=100",
                     "msg=|Nota autorizada||nfse=4319031234567800019500100000000012|sit=100",
                     "msg=33|E33 Aliquota Error||nfse=4319031234567800019500100000000012|sit=100"})},
            {"infisc-recusado.xml",
             linhas({"true", "lote=303", "situacao=3", "msg=12|E12 Lote invalido Error||sit=200"})},
            {"issdsf-resposta.xml", linhas({"false"})},
            {"nfsebrasil-resposta.xml", linhas({"false"})},
            {"siat-resposta.xml", linhas({"false"})},
            {"sp-processado.xml", linhas({"true", "situacao=4", "sucesso=true",
                                          "info=5512/39616924/12345678000195/2019-03-05T10:20:30/3/2/1500.5",
                                          "msg=224|Aliquota divergente||chave=39616924/102/EF56GH78///"})},
            {"sp-recusado.xml",
             linhas({"true", "situacao=2", "sucesso=false", "msg=1210|Lote nao encontrado|"})},
        });
}

TEST(NFSeRespostas, FixturasDoLinkEDaSessao)
{
    // A missing root is not a failure for this reader: abrasf-sem-raiz.xml gives "true" with no
    // url line, so a caller has to look at the link and not just at the result.
    conferirFixturas<TretURL>(
        "consurl",
        {
            {"abrasf-resposta.xml", linhas({"true", "url=https://nfse.exemplo.test/ver?n=31&cv=AB12"})},
            {"abrasf-result.xml", linhas({"true", "url=https://nfse.exemplo.test/nota/32"})},
            {"abrasf-sem-raiz.xml", linhas({"true"})},
        });
    conferirFixturas<TretAbrirSessao>(
        "abrirsessao", {
                           {"el-aceito.xml", linhas({"true", "hash=9F8E7D6C5B4A"})},
                           {"el-recusado.xml", linhas({"true", "msg=L001|texto|", "msg=L002|outro|"})},
                       });
    // Only the EL provider opens sessions: any other reads nothing.
    for (TnfseProvedor p : {proNenhum, proGINFES, proELv2, proIssCuritiba})
        EXPECT_EQ("false",
                  s(ler<TretAbrirSessao>(respostas::TextoDaFixtura(QStringLiteral("abrirsessao"),
                                                                   QStringLiteral("el-recusado.xml")),
                                         p)))
            << s(NomeEnumeradoNFSe(p));
}

// The result and the cancellation are separate: refused answers such as ginfes-recusado.xml read
// as "true" with a message, and el-cancelado.xml reads as "false" although it holds a date, "C"
// and two messages. Sucesso keeps a value that differs by family, such as "S", "TRUE", "100" or
// "C001", so a caller can't compare it with one fixed text.
TEST(NFSeRespostas, FixturasDoCancelamento)
{
    // Rows with 2026-01-02T03:04:05 spell kAgora out and those with 2026-01-02T00:00:00 its day,
    // so changing kAgora means changing them as well. In notablu-recusado.xml the key holds a
    // registration and an RPS but no note number, hence the run of slashes in 778////4/U.
    conferirFixturas<TretCancNFSe>(
        "cancnfse",
        {
            {"abrasf-confirmacao.xml", linhas({"true", "data=2020-01-31T10:11:12", "confirmacao=C1",
                                               "pedido=P1/2026000000123/11222333000181/12345/3550308/2"})},
            {"abrasf-data-invalida.xml", linhas({"false"})},
            {"abrasf-datahoracancelamento.xml",
             linhas({"true", "data=2020-01-31T10:11:12", "confirmacao=C2",
                     "pedido=P2/2026000000123/11222333000181/12345/3550308/2"})},
            {"abrasf-falhas.xml",
             linhas({"true", "msg=soap:Server|Servico fora do ar|", "msg=soap:Client|Pedido invalido|"})},
            {"abrasf-gerar.xml", linhas({"true", "data=2020-02-02T09:30:00", "sucesso=true"})},
            {"abrasf-lista-fora-da-raiz.xml",
             linhas({"true", "sucesso=false", "msg=E1|Assinatura invalida|Assine o pedido"})},
            {"abrasf-lista-mensagens.xml", linhas({"true", "msg=E79|NFS-e ja cancelada|Nada a fazer",
                                                   "msg=E80|Prazo de cancelamento vencido|"})},
            {"abrasf-raiz-minuscula.xml", linhas({"true", "data=2020-02-01T08:00:00", "confirmacao=C3",
                                                  "pedido=p3/55/11222333000181//4106902/1"})},
            {"adm-cancelada.xml",
             linhas({"true", "sucesso=S", "msg=E9|Aviso do prestador|Atualize o cadastro"})},
            {"agili-protocolo.xml", linhas({"true", "data=2020-03-04T05:06:07", "protocolo=REQ-991"})},
            {"assessorpublico-nao-sucesso.xml",
             linhas({"true", "msg=|<RESPOSTA>Operacao NÃO Sucesso</RESPOSTA>\\n|"})},
            {"assessorpublico-sucesso.xml",
             linhas({"true", "sucesso=S", "mensagem=<RESPOSTA>Sucesso</RESPOSTA>\\n",
                     "msg=|<RESPOSTA>Sucesso</RESPOSTA>\\n|"})},
            {"centi-status-2.xml", linhas({"true"})},
            {"centi-status-3.xml", linhas({"true", "sucesso=S"})},
            {"conam-cancelado.xml", linhas({"true", "data=2026-01-02T03:04:05", "sucesso=true"})},
            {"conam-recusado.xml", linhas({"true", "sucesso=false", "msg=301|Nota nao pode ser cancelada|"})},
            {"cta-recusado.xml", linhas({"true", "sucesso=false", "msg=31|Nota inexistente|"})},
            {"dsfsjc-confirmacao.xml", linhas({"true", "data=2020-01-31T10:11:12", "sucesso=S",
                                               "pedido=/702/11222333000181/5566/3549904/"})},
            {"egoverneiss-cancelado.xml", linhas({"true", "sucesso=true"})},
            {"egoverneiss-erro.xml", linhas({"true", "msg=Erro|Nota ja cancelada|"})},
            {"el-cancelado.xml", linhas({"false", "data=2026-01-02T03:04:05", "sucesso=C",
                                         "msg=|Nota cancelada|", "msg=|Recibo emitido|"})},
            {"elotech-confirmacao.xml",
             linhas({"true", "data=2020-01-31T10:11:12", "sucesso=S",
                     "pedido=/9001/11222333000181/12345/4115200/", "msg=L5|Cancelada||rps=31/A/1"})},
            {"equiplano-cancelado.xml",
             linhas({"true", "data=2020-01-31T10:11:12", "sucesso=true", "msg=E3|Aviso|Nenhuma"})},
            {"geisweb-mensagens.xml", linhas({"true", "msg=true|Nota inexistente|"})},
            {"giap-cancelado.xml",
             linhas({"true", "data=2026-01-02T03:04:05", "sucesso=True", "protocolo=200",
                     "mensagem=Nota Fiscal Cancelada com Sucesso!", "cancelada=/4410/"})},
            {"giap-recusado.xml",
             linhas({"false", "msg=E1 |Nota invalida: informe o numero| use o da nota"})},
            {"giap-referencia-invalida.xml",
             linhas({"false", "data=2026-01-02T03:04:05", "sucesso=True", "protocolo=200",
                     "mensagem=Nota Fiscal Cancelada com Sucesso!", "cancelada=/4412/"})},
            {"ginfes-recusado.xml", linhas({"true", "msg=E2|Nota inexistente|Confira o numero"})},
            {"ginfes-sucesso.xml",
             linhas({"true", "data=2020-01-31T10:11:12", "sucesso=TRUE", "mensagem=Cancelamento efetuado"})},
            {"governa-ja-cancelada.xml",
             linhas({"true", "data=2026-01-02T03:04:05", "sucesso=F", "msg=|Nota ja cancelada|"})},
            {"governa-lote.xml",
             linhas({"true", "sucesso=F", "msg=|Nota 31 inexistente|", "msg=|Nota 32 fora do prazo|"})},
            {"infisc-cancelado.xml",
             linhas({"true", "data=2020-01-31T10:11:12", "sucesso=100", "protocolo=9988",
                     "pedido=/43190311222333000181001000000081/11222333000181///"})},
            {"infisc-recusado-error.xml",
             linhas({"true", "sucesso=200", "msg=|Error de schema CNPJ 11222333000181 DATA |"})},
            {"infisc-recusado.xml",
             linhas({"true", "sucesso=200", "protocolo=9989",
                     "msg=123|123 Error nota ja cancelada CNPJ 11222333000181 DATA 2020-01-31T10:11:12|"})},
            {"ipm-cancelado.xml",
             linhas({"true", "data=2026-01-02T03:04:05", "sucesso=True", "mensagem=Nota cancelada"})},
            {"ipm-recusado.xml", linhas({"false", "sucesso=False", "msg=00002|Nota ja cancelada|"})},
            {"issdsf-cancelado.xml",
             linhas({"true", "data=2026-01-02T00:00:00", "sucesso=S", "cancelada=317330/81/D81",
                     "cancelada=317330/82/D82", "msg=A1|Primeiro alerta|", "msg=A2|Segundo alerta|",
                     "msg=E1|Um erro|"})},
            {"issdsf-sem-raiz.xml", linhas({"false"})},
            {"issnet-confirmacao.xml",
             linhas({"true", "data=2020-01-31T10:11:12", "sucesso=true",
                     "pedido=/881/<Cnpj>11222333000181</Cnpj>/12345//", "msg=A10|Aviso|"})},
            {"nfsebrasil-resposta.xml", linhas({"false"})},
            {"notablu-recusado.xml",
             linhas({"true", "sucesso=false", "msg=1305|Nota inexistente||chave=778////4/U"})},
            {"siat-cancelado.xml", linhas({"true", "data=2026-01-02T00:00:00", "sucesso=true"})},
            {"sigcorp-data-americana.xml", linhas({"true", "data=2020-01-31T10:11:12"})},
            {"sigiss-cancelado.xml", linhas({"true", "data=2026-01-02T03:04:05", "sucesso=True",
                                             "mensagem=Cancelamento: nenhum", "cancelada=//"})},
            {"sigiss-nao-existe.xml", linhas({"false", "msg=0|Nota Não Existe|"})},
            {"sigiss-recusado.xml", linhas({"false", "msg=12|Cancelamento: Nota ja cancelada|"})},
            {"simpliss-codigo.xml", linhas({"true", "sucesso=C001", "pedido=S1/////C001"})},
            {"smarapd-sem-sucesso.xml",
             linhas({"true", "msg=|<retorno>Cancelamento sem sucesso: nota ja paga</retorno>\\n|"})},
            {"smarapd-sucesso.xml",
             linhas({"true", "sucesso=S", "mensagem=<retorno>Nota cancelada com sucesso</retorno>\\n",
                     "msg=|<retorno>Nota cancelada com sucesso</retorno>\\n|"})},
            {"sp-cancelado.xml", linhas({"true", "data=2026-01-02T03:04:05", "sucesso=true",
                                         "info=0/39616924/11222333000181/2020-01-31T10:11:12/1/0/0",
                                         "msg=A9|Cancelada fora do mes||chave=39616924/101/AB12CD34///"})},
            {"speedgov-sucesso.xml", linhas({"true", "data=2020-01-31T10:11:12", "sucesso=true"})},
        });
}

TEST(NFSeRespostas, FixturasDaListaDeNFSe)
{
    // Neighbouring literals are joined by the compiler, so a note split over several source lines
    // is one line of the record; a comma starts the next. In abrasf-rejeitada-no-meio.xml the
    // notes 301 and 303 are expected and the reading still gives "true". Both tecnos rows expect
    // "false" with a note in the record, so the result alone does not say that the list is empty.
    // The protocol and situation of the answer show up again on its ABRASF notes, such as PR77 and
    // 3.
    conferirFixturas<TRetornoNFSe>(
        "lerlistanfse",
        {
            {"abrasf-cidade.xml",
             linhas({"true", "protocolo=0", "situacao=4", "versao=1",
                     "nfse=401//|rps=//1|lote=|protocolo=0|sit=4|xml=<Nfse><InfNfse><Numero>4.../InfNfse></"
                     "Nfse>"})},
            {"abrasf-falha-soap.xml", linhas({"true", "msg=soap:Server|Servico fora do ar|"})},
            {"abrasf-falha-soap12.xml", linhas({"true", "msg=||"})},
            {"abrasf-gerar-sem-lista.xml",
             linhas({"true", "protocolo=PR77", "situacao=3",
                     "nfse=205/CV205/2026-03-11T09:15:00|rps=15/A/"
                     "1|lote=77|protocolo=PR77|sit=3|tomador=12345678909|valor=50.00|xml=<Nfse "
                     "versao=\"2.02\"><Inf.../InfNfse></Nfse>"})},
            {"abrasf-lote-cancelada.xml",
             linhas({"true", "protocolo=0", "situacao=4",
                     "nfse=204/CV204/2026-03-11T09:15:00|rps=14/A/"
                     "1|lote=|protocolo=0|sit=4|cancelada=2026-03-12T10:00:00|tomador=12345678909|valor=150."
                     "00|xml=<Nfse versao=\"2.02\"><Inf...fseCancelamento>"})},
            {"abrasf-mensagens.xml", linhas({"true", "msg=E160|Nenhuma NFS-e encontrada|Revise o periodo",
                                             "msg=E161|Prestador sem permissao|"})},
            {"abrasf-rejeitada-no-meio.xml",
             linhas({"true", "protocolo=0", "situacao=4",
                     "nfse=301/BT301/2026-03-11T09:15:00|rps=21/B/"
                     "1|lote=|protocolo=0|sit=4|valor=300.00|parcela=1/2026-04-10T00:00:00/100.00|parcela=2/"
                     "2026-05-10T00:00:00/200.00|xml=<Nfse><InfNfse id=\"NFS30.../InfNfse></Nfse>",
                     "nfse=303/BT303/2026-03-11T09:15:00|rps=23/B/"
                     "1|lote=|protocolo=0|sit=4|valor=300.00|parcela=1/2026-04-10T00:00:00/"
                     "50.00|xml=<Nfse><InfNfse id=\"NFS30.../InfNfse></Nfse>"})},
            {"abrasf-sem-raiz.xml", linhas({"true", "msg=X1|Raiz desconhecida|"})},
            {"abrasf-servicoprestado-tres.xml",
             linhas({"true", "protocolo=0", "situacao=4",
                     "nfse=201/CV201/2026-03-11T09:15:00|rps=11/A/"
                     "1|lote=|protocolo=0|sit=4|tomador=12345678909|valor=100.00|xml=<Nfse "
                     "versao=\"2.02\"><Inf.../InfNfse></Nfse>",
                     "nfse=202/CV202/2026-03-11T09:15:00|rps=12/A/"
                     "1|lote=|protocolo=0|sit=4|tomador=98765432100|valor=200.00|xml=<Nfse "
                     "versao=\"2.02\"><Inf.../InfNfse></Nfse>",
                     "nfse=203/CV203/2026-03-11T09:15:00|rps=13/A/"
                     "1|lote=|protocolo=0|sit=4|tomador=11144477735|valor=300.00|xml=<Nfse "
                     "versao=\"2.02\"><Inf.../InfNfse></Nfse>"})},
            {"assessorpublico-inconsistencia.xml",
             linhas(
                 {"true", "protocolo=0", "situacao=4", "msg=|Nota nao localizada|", "msg=|Chave invalida|"})},
            {"conam-mensagens.xml",
             linhas({"true", "protocolo=0", "situacao=4", "msg=117|Protocolo inexistente|"})},
            {"coplan-mensagens.xml", linhas({"true", "msg=C1|Primeira|", "msg=C2|Segunda|Corrija"})},
            {"cta-consultalote.xml",
             linhas({"true", "protocolo=612", "situacao=4", "sucesso=true", "chave=317330/44/CT612//44/NF"})},
            {"egoverneiss-emitida.xml", linhas({"true", "nfse=9//|rps=//1|lote=|protocolo=|sit=|link=https://"
                                                        "egov.exemplo.test/9|autenticador=AUT-9"})},
            {"egoverneiss-erro.xml", linhas({"true", "msg=Erro|Tomador invalido|"})},
            {"el-mensagens.xml",
             linhas({"true", "protocolo=0", "situacao=4", "msg=|E042 - Nota nao encontrada|",
                     "msg=|E043 - Periodo invalido|"})},
            {"equiplano-erros.xml",
             linhas({"true", "msg=E05|Nota inexistente|Confira o numero", "msg=A01|Consulta antiga|"})},
            {"geisweb-mensagens.xml",
             linhas({"true", "msg=true|Nota inexistente|", "msg=true|Periodo invalido|"})},
            {"giap-existe.xml", linhas({"true", "sucesso=True", "chave=/4410/GP55AA///"})},
            {"giap-nao-existe.xml", linhas({"false", "msg=0|Nota Não Existe|"})},
            {"governa-consulta-cancelamento.xml",
             linhas({"true", "protocolo=0", "situacao=4",
                     "nfse=//|rps=//1|lote=|protocolo=|sit=|recebida=2026-01-02T00:00:00",
                     "msg=|Inscricao bloqueada|", "msg=|Nota não cancelada!|",
                     "msg=|Data de Cancelamento: 05/03/2019|"})},
            {"iibrasilv2-informacoes.xml",
             linhas(
                 {"true",
                  "nfse=3001/II3001/|rps=61/A/1|lote=|protocolo=|sit=|link=https://ii.exemplo.test/3001"})},
            {"ipm-erros.xml",
             linhas({"true", "protocolo=0", "situacao=4", "msg=00129|00129 - Prestador nao habilitado|",
                     "msg=00044|00044 - Tomador sem endereco|"})},
            {"ipm-nfse.xml",
             linhas({"true", "protocolo=AUT15", "situacao=4", "chave=/15/Z9Y8X7//41/U",
                     "nfse=15/Z9Y8X7/2019-03-05T10:20:30|rps=41/U/"
                     "1|lote=|protocolo=AUT15|sit=2|recebida=2019-03-05T10:20:30|cancelada=|link=https://"
                     "nfse.exemplo.test/ver?n=15&c=Z9|xml=<retorno><numero_nfse>15...rps></retorno>\\n"})},
            {"ipm-usuario.xml", linhas({"true", "msg=00002|Usuário e/ou senha informados são inválidos|"})},
            {"issdigital-listas.xml", linhas({"true", "protocolo=0", "situacao=4", "msg=D1|Primeira lista|",
                                              "msg=D2|Segunda lista|", "msg=D1|Primeira lista|"})},
            {"issdsf-erros.xml",
             linhas({"true", "protocolo=0", "situacao=4", "msg=206|RPS ja convertido||chave=317330////31/NF",
                     "msg=207|RPS cancelado||chave=317330////32/NF"})},
            {"nfsebrasil-erros.xml", linhas({"true", "protocolo=0", "situacao=4", "msg=|Lote inexistente|",
                                             "msg=|Prestador invalido|"})},
            {"notablu-envio.xml", linhas({"true", "protocolo=0", "situacao=4", "sucesso=true"})},
            {"pvh-mensagem-rps.xml", linhas({"true", "msg=E10|RPS ja informado||chave=/88////"})},
            {"sigiss-erro.xml", linhas({"false", "msg=31|Consulta: Nota de outro prestador|"})},
            {"sigiss-nao-existe.xml", linhas({"false", "msg=0|Nota Não Existe|"})},
            {"sigiss-nota.xml",
             linhas({"true",
                     "nfse=77//|rps=//1|lote=|protocolo=|sit=|link=https://sigiss.exemplo.test/nota/77"})},
            {"sp-consulta.xml", linhas({"true", "protocolo=0", "situacao=4", "sucesso=true",
                                        "msg=|||chave=39616924/101/AB12CD34//7/A",
                                        "msg=224|Aliquota divergente||chave=39616924/101////"})},
            {"speedgov-mensagens.xml", linhas({"true", "protocolo=0", "situacao=4", "msg=S1|Sem notas|"})},
            {"tecnos-data-envio.xml",
             linhas({"false", "protocolo=0", "situacao=4",
                     "nfse=206/CV206/2026-03-11T09:15:00|rps=16/A/"
                     "1|lote=55|protocolo=0|sit=4|recebida=2026-03-09T08:07:06|tomador=12345678909|valor=80."
                     "00|xml=<Nfse versao=\"2.02\"><Inf.../InfNfse></Nfse>"})},
            {"tecnos-sem-protocolo.xml", linhas({"false", "protocolo=0", "situacao=4",
                                                 "nfse=207/CV207/2026-03-11T09:15:00|rps=17/A/"
                                                 "1|lote=0|protocolo=0|sit=4|tomador=12345678909|valor=90.00|"
                                                 "xml=<Nfse versao=\"2.02\"><Inf.../InfNfse></Nfse>"})},
            {"webfisco-itens.xml", linhas({"true", "msg=A0000|OK|", "msg=Erro|Falhou|", "msg=Erro||"})},
        });
}

TEST(NFSeRespostas, ListaLongaLidaUmaVezEmOrdem)
{
    // A month's consultation: each NFS-e is the one the n-th extraction of
    // CompNfse gives, in order, and its XML is that CompNfse's content.
    const QString texto = respostaslista::ConsultaComNfses(1000);
    TRetornoNFSe r;
    r.Provedor = proABRASFv2;
    r.Leitor.Arquivo = texto;
    EXPECT_TRUE(r.LerXml());
    ASSERT_EQ(r.ListaNFSe.CompNfse.Count(), 1000);
    TLeitor pedido;
    // The control extraction works on the text the reader holds after the reading, not on texto,
    // so whatever LerXml did to the text applies to both sides.
    pedido.Arquivo = r.Leitor.Arquivo;
    // Levels nest: level 1 holds the root, level 2 the list inside it, and the extraction at level
    // 3 looks inside level 2. Both must be filled before the loop asks for CompNfse.
    pedido.rExtrai(1, QStringLiteral("ConsultarNfseResposta"));
    pedido.rExtrai(2, QStringLiteral("ListaNfse"));
    for (int i = 0; i < 1000; ++i) {
        const TNFSe &n = r.ListaNFSe.CompNfse.GetItem(i)->NFSe;
        ASSERT_EQ(s(n.Numero), s(QString::number(i + 1)));
        ASSERT_EQ(s(n.IdentificacaoRps.Numero), s(QString::number(i + 1)));
        // The numbers are checked on all 1000 notes, the XML at i = 0, 333, 666 and 999, the last
        // note included. Places count from 1 in rExtrai, hence i + 1: i = 333 is the 334th
        // CompNfse. ConteudoDoElemento leaves out the CompNfse wrapper, which an item's XML does
        // not carry.
        if (i % 333 == 0 || i == 999) {
            EXPECT_EQ(s(n.XML), s(nfselerlistanfse::ConteudoDoElemento(
                                    pedido.rExtrai(3, QStringLiteral("CompNfse"), QString(), i + 1),
                                    QStringLiteral("CompNfse"))));
        }
    }
    // Checks the last note against a literal as well, so a mistake shared by the reader and the
    // control extraction would not go unnoticed.
    EXPECT_TRUE(
        r.ListaNFSe.CompNfse.GetItem(999)->NFSe.XML.startsWith(QLatin1String("<Nfse versao=\"2.02\">")));
}

TEST(NFSeRespostas, ErroNaListaDaFalseEGuardaAsNotasLidas)
{
    // The second NFS-e's date is no date: the reading stops there, the first stays.
    const QString boa =
        QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>1</Numero><DataEmissao>2026-03-11T09:15:00"
                       "</DataEmissao></InfNfse></Nfse></CompNfse>");
    QString ruim = boa;
    ruim.replace(QLatin1String("<Numero>1"), QLatin1String("<Numero>2"))
        .replace(QLatin1String("2026-03-11T09:15:00"), QLatin1String("ontem"));
    TRetornoNFSe r;
    r.Provedor = proABRASFv2;
    // The order is good, bad, good: arg puts the first note at both %1 places. The third note
    // would read well by itself, so a count of 1 below proves that the reading stopped rather than
    // skipped the bad one.
    r.Leitor.Arquivo = QStringLiteral("<ConsultarNfseResposta><ListaNfse>%1%2%1</ListaNfse>"
                                      "<ListaMensagemRetorno><MensagemRetorno><Codigo>X</Codigo>"
                                      "</MensagemRetorno></ListaMensagemRetorno></ConsultarNfseResposta>")
                           .arg(boa, ruim);
    EXPECT_FALSE(r.LerXml());
    ASSERT_EQ(r.ListaNFSe.CompNfse.Count(), 1);
    EXPECT_EQ(s(r.ListaNFSe.CompNfse.GetItem(0)->NFSe.Numero), "1");
}

TEST(NFSeRespostas, CONAMCanceladaPelaSituacaoDaNota)
{
    // The CONAM NFS-e has no document reader yet: the copy is shown on a
    // note read by hand. Its own situation is kept, "2" being cancelled.
    struct Caso
    {
        TnfseProvedor provedor;
        const char *situacaoDaNota;
        const char *situacao;
        TnfseSimNao cancelada;
        const char *motivo;
    };
    // For proCONAM the note's own situation and reason are kept: "2" marks it cancelled, "1" and
    // an empty one do not, yet the reason is copied in the three cases. For proGINFES the "2" of
    // the note gives way to the "4" passed in, the note is not cancelled and the reason stays out.
    for (const Caso &c :
         {Caso{proCONAM, "2", "2", snSim, "Erro de digitacao"},
          Caso{proCONAM, "1", "1", snNao, "Erro de digitacao"},
          Caso{proCONAM, "", "", snNao, "Erro de digitacao"}, Caso{proGINFES, "2", "4", snNao, ""}}) {
        TNFSe lida, item;
        lida.Situacao = QString::fromLatin1(c.situacaoDaNota);
        lida.MotivoCancelamento = QStringLiteral("Erro de digitacao");
        lida.NumeroLote = QStringLiteral("31");
        // The last three texts come from the caller, not from the note. The item takes "P1" as its
        // protocol and, for proGINFES, "4" as its situation, while the batch number stays the 31
        // of the note itself.
        TRetornoNFSe::CopiarNfse(item, lida, c.provedor, QStringLiteral("0"), QStringLiteral("P1"),
                                 QStringLiteral("4"));
        EXPECT_EQ(s(item.Situacao), c.situacao) << c.situacaoDaNota;
        EXPECT_EQ(item.Cancelada, c.cancelada) << c.situacaoDaNota;
        EXPECT_EQ(s(item.MotivoCancelamento), c.motivo) << c.situacaoDaNota;
        EXPECT_EQ(s(item.NumeroLote), "31");
        EXPECT_EQ(s(item.Protocolo), "P1");
    }
}

// Takes the same texts through the bare rule and through the whole proSMARAPD reader, which have
// to agree. The word counts as a whole word, so "insucesso" and "sucessos" fail, and a negation
// before it refuses its sentence. In "sem sucesso; depois: sucesso" the semicolon ends the refused
// part and the second word confirms.
TEST(NFSeRespostas, SucessoDoTextoLivre)
{
    // SMARAPD's word is "sucesso" as written: "SUCESSO" or "Sucesso" is not it.
    for (const auto &[texto, sucesso] : {std::pair{"Nota cancelada com sucesso", true},
                                         {"SUCESSO", false},
                                         {"Sucesso.", false},
                                         {"Processado com Sucesso!", false},
                                         {"Processado com sucesso!", true},
                                         {"sem sucesso", false},
                                         {"Cancelamento SEM SUCESSO", false},
                                         {"não sucesso", false},
                                         {"NÃO SUCESSO", false},
                                         {"nao sucesso", false},
                                         {"insucesso", false},
                                         {"sucessos", false},
                                         {"sem sucesso; depois: sucesso", true},
                                         {"", false},
                                         {"<msg>sucesso</msg>", true}}) {
        EXPECT_EQ(nfsecancnfse::TextoDeSucesso(QString::fromUtf8(texto), QStringLiteral("sucesso")), sucesso)
            << texto;
        TretCancNFSe r;
        r.Provedor = proSMARAPD;
        r.Leitor.Arquivo = QString::fromUtf8(texto);
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(r.InfCanc.Sucesso == QLatin1String("S"), sucesso) << texto;
        // The whole answer becomes one message whether it confirms or refuses, the empty text
        // included, so the presence of a message does not mean a refusal.
        ASSERT_EQ(r.InfCanc.MsgRetorno.Count(), 1) << texto;
        EXPECT_EQ(s(r.InfCanc.MsgRetorno.GetItem(0)->Mensagem), texto);
    }
}

TEST(NFSeRespostas, CancelamentoDecididoPelosTextosDaResposta)
{
    // The tag names never count, a negation anywhere before the word in its
    // sentence refuses, and a "sucesso" element speaks by its value.
    // Each provider by its own word as it writes it: SMARAPD "sucesso",
    // AssessorPublico "Sucesso".
    struct Caso
    {
        const char *resposta;
        bool smarapd, assessorPublico;
    };
    // An explicit element outranks the free text: Sucesso with FALSE refuses although "cancelada
    // com sucesso" follows, and an empty one refuses too. The value true in sucesso confirms for
    // proSMARAPD, but "S" does not, nor does an attribute. A full stop ends the reach of a
    // negation, so "Não foi possível. Nota cancelada com sucesso" still confirms for proSMARAPD.
    const Caso casos[] = {
        {"Nota cancelada com sucesso", true, false},
        {"Nota cancelada com Sucesso", false, true},
        {"<RESPOSTA>Sucesso</RESPOSTA>", false, true},
        {"<retorno><mensagem>Cancelamento realizado com sucesso.</mensagem></retorno>", true, false},
        {"Cancelamento não realizado com sucesso", false, false},
        {"<retorno><mensagem>Cancelamento NAO efetuado com Sucesso</mensagem></retorno>", false, false},
        {"<retorno><mensagem>Nota inexistente.</mensagem><sucesso/></retorno>", false, false},
        {"<sucesso>false</sucesso><mensagem>Nota inexistente</mensagem>", false, false},
        {"<Sucesso>FALSE</Sucesso><mensagem>cancelada com sucesso</mensagem>", false, false},
        {"<retorno><sucesso>true</sucesso><mensagem>Nota 12 cancelada</mensagem></retorno>", true, false},
        {"<Sucesso>S</Sucesso><msg>Erro na nota</msg>", false, false},
        {"<retorno sucesso=\"true\"><mensagem>Erro na nota</mensagem></retorno>", false, false},
        {"Não foi possível. Nota cancelada com sucesso", true, false},
    };
    for (TnfseProvedor provedor : {proSMARAPD, proAssessorPublico})
        for (const Caso &c : casos) {
            const QString resposta = QString::fromUtf8(c.resposta);
            const bool cancelada = provedor == proSMARAPD ? c.smarapd : c.assessorPublico;
            TretCancNFSe r;
            r.Provedor = provedor;
            r.Leitor.Arquivo = resposta;
            EXPECT_TRUE(r.LerXml());
            EXPECT_EQ(r.InfCanc.Sucesso == QLatin1String("S"), cancelada) << c.resposta;
            // Mensagem is filled on a confirmation and left empty on a refusal, while the message
            // list holds the answer in both.
            EXPECT_EQ(s(r.InfCanc.Mensagem), cancelada ? c.resposta : "") << c.resposta;
            ASSERT_EQ(r.InfCanc.MsgRetorno.Count(), 1) << c.resposta;
            EXPECT_EQ(s(r.InfCanc.MsgRetorno.GetItem(0)->Mensagem), c.resposta);
        }

    // The confirmation skipped among the ABRASF messages: a message holding
    // the provider's phrase, in any case, wherever it stands in the text.
    struct Confirmacao
    {
        TnfseProvedor provedor;
        const char *mensagem;
        bool registrada;
    };
    // The skip looks for a phrase and not for a negation: for proGINFES "Nota não cancelada com
    // sucesso" holds the phrase and is dropped. For proAdm the same text does not hold that
    // provider's phrase and is kept, while "Nota Cancelada Com Sucesso" is dropped. Sucesso is
    // "false" in all these answers, so the text alone makes the difference.
    for (const Confirmacao &c : {Confirmacao{proGINFES, "Nota cancelada com sucesso", false},
                                 {proGINFES, "NOTA CANCELADA COM SUCESSO", false},
                                 {proGINFES, "Nota não cancelada com sucesso", false},
                                 {proGINFES, "Nota inexistente", true},
                                 {proAdm, "Nota Cancelada Com Sucesso", false},
                                 {proAdm, "Nota não cancelada com sucesso", true}}) {
        TretCancNFSe r;
        r.Provedor = c.provedor;
        const QString raiz = c.provedor == proAdm ? QStringLiteral("CancelarNfseEnvioResposta")
                                                  : QStringLiteral("CancelarNfseResposta");
        r.Leitor.Arquivo = QStringLiteral("<%1><Sucesso>false</Sucesso><ListaMensagemRetorno><MensagemRetorno>"
                                          "<Codigo>E1</Codigo><Mensagem>%2</Mensagem></MensagemRetorno>"
                                          "</ListaMensagemRetorno></%1>")
                               .arg(raiz, QString::fromUtf8(c.mensagem));
        r.LerXml();
        EXPECT_EQ(r.InfCanc.MsgRetorno.Count(), c.registrada ? 1 : 0) << c.mensagem;
    }
}

// The ABRASF files of the readers' folders that declare the namespace, each
// validated against the schema of its version; their names.
QStringList validarABRASF(std::initializer_list<const char *> leitores, const char *esquema,
                          const char *nameSpace)
{
    const QString caminho = testutil::sourcePath(QString::fromLatin1(esquema));
    const QString declarado = QStringLiteral("xmlns=\"%1\"").arg(QString::fromLatin1(nameSpace));
    QStringList validadas;
    for (const char *leitor : leitores)
        for (const QString &arquivo : respostas::Fixturas(QString::fromLatin1(leitor))) {
            QString texto = respostas::TextoDaFixtura(QString::fromLatin1(leitor), arquivo);
            if (!arquivo.startsWith(QLatin1String("abrasf-")) || !texto.contains(declarado))
                continue;
            // Drops the first line, which therefore has to hold the XML declaration alone. Without
            // a line break indexOf gives -1, nothing is removed and the text goes on whole.
            texto.remove(0, texto.indexOf(QLatin1Char('\n')) + 1); // the declaration
            dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
            dfexml::ErroXml erro;
            // ASSERT can't be used in a function that returns a value; with EXPECT the loop also
            // goes on to the remaining files after a bad one.
            EXPECT_TRUE(dfexml::ValidarComSchema(texto, caminho, falha, erro))
                << leitor << "/" << s(arquivo) << ": " << s(erro.mensagem);
            // The name is noted whether or not the file is valid. The callers compare these names
            // or their number, so a fixture that lost its namespace could not drop out of the
            // check unnoticed.
            validadas << arquivo;
        }
    return validadas;
}

TEST(NFSeRespostas, RespostasABRASF2ValidamNoEsquema)
{
    const QStringList validadas = validarABRASF({"cancnfse", "lerlistanfse"}, "schemas/nfse/abrasf-2.02/nfse_v2_02.xsd",
                                                "http://www.abrasf.org.br/nfse.xsd");
    // The order follows the readers passed above and then the files of each folder: two names from
    // cancnfse, then three from lerlistanfse. A new ABRASF fixture with this namespace has to be
    // added here.
    EXPECT_EQ(s(validadas.join(QLatin1Char(' '))),
              "abrasf-confirmacao.xml abrasf-lista-mensagens.xml abrasf-lote-cancelada.xml abrasf-mensagens.xml "
              "abrasf-servicoprestado-tres.xml");
}

TEST(NFSeRespostas, RespostasABRASFValidamNoEsquemaDaVersao)
{
    const QStringList validadas = validarABRASF({"envloterps", "conssitloterps"}, "schemas/nfse/abrasf-1.00/nfse.xsd",
                                                "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    // Version 1.00 has a namespace of its own, so a 2.02 file in these folders is not counted. The
    // number covers both folders and grows with each new fixture that declares it.
    EXPECT_EQ(validadas.size(), 6);
}

TEST(NFSeRespostas, DataInvalidaDaFalseEGuardaOQueFoiLido)
{
    // The family reader stops at the date it cannot read; the faults are still read.
    EXPECT_EQ(s(linhas({"false", "lote=43", "protocolo=P43", "msg=soap:Server|Falhou|"})),
              s(ler<TretEnvLote>(
                  QStringLiteral("<Envelope><EnviarLoteRpsResposta><NumeroLote>43</NumeroLote><Protocolo>P43"
                                 "</Protocolo><DataRecebimento>2019-13-45T99:00:00</DataRecebimento>"
                                 "</EnviarLoteRpsResposta><Fault><faultcode>soap:Server</faultcode>"
                                 "<faultstring>Falhou</faultstring></Fault></Envelope>"),
                  proGINFES)));
    // The situation follows from Sucesso, so "4" is set although the date can't be read. No info
    // line is expected because the block has neither a batch number nor a CPF/CNPJ.
    EXPECT_EQ(s(linhas({"false", "situacao=4", "sucesso=true"})),
              s(ler<TretSitLote>(
                  QStringLiteral("<RetornoInformacoesLote><Cabecalho><Sucesso>true</Sucesso><InformacoesLote>"
                                 "<DataEnvioLote>ontem</DataEnvioLote></InformacoesLote></Cabecalho>"
                                 "</RetornoInformacoesLote>"),
                  proSP)));
    // A fault that cannot be read reaches the caller as the library's error.
    TretEnvLote r;
    // A reference to character 1 is not allowed in XML 1.0, so the failure is in the text itself
    // rather than in a value, and the caller gets an exception where the bad dates gave false.
    // Code that calls LerXml has to be ready for both.
    r.Leitor.Arquivo = QStringLiteral("<Fault><faultcode>&#1;</faultcode></Fault>");
    EXPECT_THROW(r.LerXml(), rtl::Exception);
}

TEST(NFSeRespostas, CadaRespostaComecaComNiveisVazios)
{
    // Levels left over from another answer would make the message list be
    // looked for inside that answer's blocks.
    const QString texto =
        respostas::TextoDaFixtura(QStringLiteral("envloterps"), QStringLiteral("abrasf-recusado.xml"));
    TretEnvLote r;
    // Plants a block with a message X1 at level 1, as an earlier answer could have left it. If
    // LerXml searched it, X1 would turn up in the record and the comparison below would fail.
    r.Leitor.Niveis[1] = QStringLiteral("<Antigo><ListaMensagemRetorno><MensagemRetorno><Codigo>X1</Codigo>"
                                        "</MensagemRetorno></ListaMensagemRetorno></Antigo>");
    r.Leitor.Arquivo = texto;
    // LerXml runs while the arguments are made ready and resumo takes r by reference, so it sees
    // the filled record. r keeps its default provider, which has to read this answer as proNenhum
    // does. The clock is not held for r, but the record of abrasf-recusado.xml has no date line,
    // so that does not show.
    EXPECT_EQ(s(ler<TretEnvLote>(texto, proNenhum)), s(resumo(r, r.LerXml())));
}

TEST(NFSeRespostas, SituacaoABRASFPelasMensagens)
{
    struct Caso
    {
        const char *codigos; // Codigo of each message, "," between them
        const char *situacao;
    };
    // The last code that is not blank decides: E92 gives "2" and E10 gives "Erro", so "E10,E92"
    // ends as "2" and "E92,E10" as "Erro". Blank codes change nothing, so "E10, " stays "Erro",
    // and spaces around a code are ignored. With no code left the answer's own Situacao, 4,
    // stands.
    for (const Caso &c :
         {Caso{"", "4"}, Caso{"E92", "2"}, Caso{"E10", "Erro"}, Caso{"E10,E92", "2"}, Caso{"E92,E10", "Erro"},
          Caso{" ", "4"}, Caso{"E10, ", "Erro"}, Caso{" E92 ", "2"}}) {
        QString lista;
        // SkipEmptyParts makes "" a list without messages, while " " still gives one message with
        // a blank code; they are two separate cases.
        for (const QString &codigo :
             QString::fromLatin1(c.codigos).split(QLatin1Char(','), Qt::SkipEmptyParts))
            lista +=
                QStringLiteral("<MensagemRetorno><Codigo>%1</Codigo><Mensagem>m</Mensagem></MensagemRetorno>")
                    .arg(codigo);
        TretSitLote r;
        r.Leitor.Arquivo =
            QStringLiteral(
                "<ConsultarSituacaoLoteRpsResposta><NumeroLote>12</NumeroLote><Situacao>4</Situacao>"
                "<ListaMensagemRetorno>%1</ListaMensagemRetorno></ConsultarSituacaoLoteRpsResposta>")
                .arg(lista);
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(s(r.InfSit.Situacao), c.situacao) << "codes \"" << c.codigos << "\"";
    }
}

TEST(NFSeRespostas, SituacaoSPPeloSucesso)
{
    // Just the exact "false" gives "2"; "true", "False" and an empty value give "4". A comparison
    // that ignored case would change the third result.
    for (const auto &[sucesso, situacao] :
         {std::pair{"false", "2"}, {"true", "4"}, {"False", "4"}, {"", "4"}}) {
        TretSitLote r;
        r.Provedor = proNotaBlu;
        r.Leitor.Arquivo =
            QStringLiteral("<RetornoInformacoesLote><Cabecalho><Sucesso>%1</Sucesso></Cabecalho>"
                           "</RetornoInformacoesLote>")
                .arg(QString::fromLatin1(sucesso));
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(s(r.InfSit.Situacao), situacao) << sucesso;
    }
    // Without the RetornoInformacoesLote root the reader returns false and leaves the situation
    // empty, although Sucesso says true. The "4" is thus tied to finding the root.
    TretSitLote semRaiz;
    semRaiz.Provedor = proSP;
    semRaiz.Leitor.Arquivo = QStringLiteral("<Cabecalho><Sucesso>true</Sucesso></Cabecalho>");
    EXPECT_FALSE(semRaiz.LerXml());
    EXPECT_TRUE(semRaiz.InfSit.Situacao.isEmpty());
}

TEST(NFSeRespostas, ProtocoloNaoGeradoDoNFSeBrasilEmQualquerCaixa)
{
    // The phrase stands for no protocol and is emptied when it matches whole, in any case. Without
    // its full stop it no longer matches and is kept as a protocol, so the stop is part of the
    // comparison. The result stays true, and a caller has to test Protocolo for emptiness.
    for (const auto &[protocolo, esperado] :
         {std::pair{"NAO FOI GERADO NUMERO DE PROTOCOLO PARA ESSA TRANSACAO.", ""},
          {"nao foi gerado numero de protocolo para essa transacao.", ""},
          {"Nao Foi Gerado Numero De Protocolo Para Essa Transacao.", ""},
          {"Nao foi gerado numero de protocolo para essa transacao",
           "Nao foi gerado numero de protocolo para essa transacao"},
          {"123456", "123456"}}) {
        TretEnvLote r;
        r.Provedor = proNFSeBrasil;
        r.Leitor.Arquivo =
            QStringLiteral(
                "<RespostaLoteRps><Sucesso>true</Sucesso><Protocolo>%1</Protocolo></RespostaLoteRps>")
                .arg(QString::fromLatin1(protocolo));
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(s(r.InfRec.Protocolo), esperado) << protocolo;
    }
}

TEST(NFSeRespostas, CodigoDoMotivoInfisc)
{
    // In these rows the code is the digits of the first word, given when "Error" follows as a word
    // of its own: "A1B2 falhou: Error" gives 12, the letters dropped. "E12 Lote invalido" has no
    // "Error" and "E12Error" no separate one, so both give nothing.
    for (const auto &[mot, codigo] : {std::pair{"E12 Lote invalido Error", "12"},
                                      {"Error de schema", ""},
                                      {"E12 Lote invalido", ""},
                                      {"E12Error", ""},
                                      {"A1B2 falhou: Error", "12"},
                                      {"", ""},
                                      {"error 7 minusculo", ""}})
        EXPECT_EQ(s(nfseretorno::CodigoDoMotivoInfisc(QString::fromLatin1(mot))), codigo) << mot;
}

// The receipt gives its code and date unless its Erro reads "false"; an
// answer with "Erro" anywhere in it, as an element, inside another or as
// text, is one message holding the whole answer.
TEST(NFSeRespostas, ErroDoSMARAPDEmQualquerPontoDaResposta)
{
    struct Caso
    {
        const char *resposta;
        bool mensagem;
        bool protocolo;
    };
    const char *recibo = "<recibo><codrecibo>99881</codrecibo><datahora>05/03/2019</datahora>%1</recibo>";
    // Two rules act apart. The message depends on the letters "Erro" standing anywhere, so
    // ErroInterno and a sentence count and "erro minusculo" does not. The code and the date depend
    // on the Erro element: exactly "false" holds them back, while "true", "FALSE", a blank or no
    // element lets them through. An Erro of "false" therefore gives a message and no protocol.
    for (const Caso &c : {Caso{"", false, true}, Caso{"<Erro>false</Erro>", true, false},
                          Caso{"<Erro>true</Erro>", true, true}, Caso{"<Erro>FALSE</Erro>", true, true},
                          Caso{"<Erro> </Erro>", true, true}, Caso{"<Erro>RPS ja enviado</Erro>", true, true},
                          Caso{"<ErroInterno>0</ErroInterno>", true, true},
                          Caso{"<msg>Erro ao gravar o lote</msg>", true, true},
                          Caso{"<msg>erro minusculo</msg>", false, true}}) {
        const QString texto = QString::fromLatin1(recibo).arg(QString::fromLatin1(c.resposta));
        TretEnvLote r;
        r.Provedor = proSMARAPD;
        r.Leitor.Arquivo = texto;
        EXPECT_TRUE(r.LerXml());
        ASSERT_EQ(r.InfRec.MsgRetorno.Count(), c.mensagem ? 1 : 0) << c.resposta;
        if (c.mensagem) {
            EXPECT_EQ(s(r.InfRec.MsgRetorno.GetItem(0)->Mensagem), s(texto));
        }
        EXPECT_EQ(s(r.InfRec.Protocolo), c.protocolo ? "99881" : "") << c.resposta;
        // The day comes first in 05/03/2019, so the date is 5 March at midnight. When the receipt
        // is held back the expected value is a null QDateTime, that is, no date was read.
        EXPECT_EQ(r.InfRec.DataRecebimento,
                  c.protocolo ? QDateTime(QDate(2019, 3, 5), QTime(0, 0)) : QDateTime())
            << c.resposta;
    }

    // A refusal without a receipt.
    for (const char *resposta : {"Erro: usuario sem permissao", "<retorno><descricao>Erro no lote</descricao></retorno>"}) {
        TretEnvLote r;
        r.Provedor = proSMARAPD;
        r.Leitor.Arquivo = QString::fromLatin1(resposta);
        EXPECT_TRUE(r.LerXml());
        ASSERT_EQ(r.InfRec.MsgRetorno.Count(), 1) << resposta;
        EXPECT_EQ(s(r.InfRec.MsgRetorno.GetItem(0)->Mensagem), resposta);
        EXPECT_TRUE(r.InfRec.Protocolo.isEmpty());
    }
}

// Each fixture cut at every 97th character, with broken character
// references, and the empty text: every reading ends, quickly, with a result
// or the library's error.
template <typename R> void lerQuebradas(const char *leitor)
{
    const QString pasta = QString::fromLatin1(leitor);
    for (const QString &arquivo : respostas::Fixturas(pasta)) {
        const QString texto = respostas::TextoDaFixtura(pasta, arquivo);
        const TnfseProvedor provedor =
            respostas::ProvedorDaFixtura(arquivo, R::ProvedoresConhecidos()).value_or(proNenhum);
        QStringList variantes{QString()};
        // Cuts at 97, 194, 291 and so on, below the length, so the whole text is not among the
        // variants: an answer of 300 characters gives three cuts.
        for (qsizetype n = 97; n < texto.size(); n += 97)
            variantes << texto.left(n);
        // Five ways to break the references: character 1 before the closing tags, a number too
        // large for 32 bits, a bare ampersand after each tag, amp without its semicolon, and a
        // reference left open at the end. QString(texto) makes a copy since replace changes the
        // string it is called on, and texto has to stay whole for the next variant.
        variantes << QString(texto).replace(QLatin1String("</"), QLatin1String("&#1;</"))
                  << QString(texto).replace(QLatin1String("</"), QLatin1String("&#xFFFFFFFFF;</"))
                  << QString(texto).replace(QLatin1Char('>'), QLatin1String(">&"))
                  << QString(texto).replace(QLatin1String("</"), QLatin1String("&amp</"))
                  << texto + QLatin1String("&lt;&#");
        int erros = 0;
        for (const QString &v : variantes) {
            QElapsedTimer t;
            t.start();
            R r;
            preparar(r);
            r.Provedor = provedor;
            r.Leitor.Arquivo = v;
            // Catches just the library's base error; another type of exception leaves the test
            // body and fails the test. True and false are both accepted as results.
            try {
                (void)r.LerXml();
            } catch (const rtl::Exception &) {
                ++erros; // the library's own error is part of the contract
            }
            // Measured after the catch, so a reading that ends in an error counts as well. Two
            // seconds bound the work for one text; its size in the message helps to find the
            // variant that was slow.
            EXPECT_LT(t.elapsed(), 2000) << leitor << "/" << s(arquivo) << " cut at " << v.size();
        }
        // At least one variant must be read without an error. Otherwise a reader that threw on
        // everything would pass the loop above.
        EXPECT_LT(erros, variantes.size()) << leitor << "/" << s(arquivo);
    }
}

TEST(NFSeRespostas, RespostasQuebradasNaoDerrubamOLeitor)
{
    lerQuebradas<TretEnvLote>("envloterps");
    lerQuebradas<TretSitLote>("conssitloterps");
    lerQuebradas<TretURL>("consurl");
    lerQuebradas<TretAbrirSessao>("abrirsessao");
    lerQuebradas<TretCancNFSe>("cancnfse");
    lerQuebradas<TRetornoNFSe>("lerlistanfse");
}

} // namespace

// An answer carries no DTD: a text reader would take an entity text for the
// answer's element. Each reader refuses one before reading anything of it.
TEST(NFSeRespostas, RespostaComDTDRecusadaPorTodosOsLeitores)
{
    // The entity holds elements that different readers look for: a protocol, a link, a situation
    // and a return. The document after it has just a batch number, so one of these values in a
    // record would have come from the entity.
    const QString resposta = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY p \"<Protocolo>FALSO-123</Protocolo>"
        "<UrlVisualizacao>http://falso</UrlVisualizacao><Situacao>4</Situacao><return>FALSO</return>\">]>"
        "<EnviarLoteRpsResposta><NumeroLote>1</NumeroLote></EnviarLoteRpsResposta>");
    auto recusa = [&](auto &leitor, const char *nome) {
        leitor.Leitor.Arquivo = resposta;
        // Starts as true, so the check below needs a refusal that really came, either a false
        // result or the exception.
        bool lido = true;
        // Two ways of refusing are accepted. With an exception the message has to be
        // RespostaComDTD, so a reader that broke on the same text for another reason does not
        // pass.
        try {
            lido = leitor.LerXml();
        } catch (const ERADuException &e) {
            lido = false;
            EXPECT_EQ(e.message(), dfeutil::RespostaComDTD) << nome;
        }
        EXPECT_FALSE(lido) << nome;
        // The refused text is taken out of the reader as well, so nothing that uses Leitor
        // afterwards can find the entity in it.
        EXPECT_TRUE(leitor.Leitor.Arquivo.isEmpty()) << nome;
    };
    TretEnvLote envio;
    recusa(envio, "envio");
    EXPECT_TRUE(envio.InfRec.Protocolo.isEmpty());
    TretSitLote situacao;
    recusa(situacao, "situacao");
    EXPECT_TRUE(situacao.InfSit.Situacao.isEmpty());
    TretURL url;
    recusa(url, "url");
    EXPECT_TRUE(url.InfURL.UrlVisualizacao.isEmpty());
    TretAbrirSessao sessao;
    // Just this provider opens sessions. Left at its default, the reader could return false
    // because of the provider and not because of the DTD, and the refusal would prove little.
    sessao.Provedor = proEL;
    recusa(sessao, "sessao");
    EXPECT_TRUE(sessao.InfAbrirSessao.HashIdentificador.isEmpty());
    TretCancNFSe cancelamento;
    recusa(cancelamento, "cancelamento");
    EXPECT_TRUE(cancelamento.InfCanc.Protocolo.isEmpty());
    TRetornoNFSe lista;
    recusa(lista, "lista");
    // The list reader can leave "0" as the protocol, as many of its rows show, so the test asks
    // for the entity's text to be absent and not for an empty value.
    EXPECT_NE(lista.Protocolo, QStringLiteral("FALSO-123"));
    EXPECT_EQ(lista.ListaNFSe.CompNfse.Count(), 0);
}
