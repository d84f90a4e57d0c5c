/*
 * Turns the answer of a SAT device into a verdict, texts for the user, a database row and log
 * lines. SATRADU_ProcessaRetorno drives it: it reads the answer held by the TRADuSAT object,
 * judges the return code by function name, and composes the alert and tax authority texts from the
 * constant tables here. It then records the answer, logs it and only after that opens dialogs. The
 * function name given by the caller is the key to the success and alert tables, so a name missing
 * from the success table counts as failure. The row goes through the shared data module, whose
 * current sale must still be the one the answer belongs to.
 */
#include "satradu_retorno.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "dm.h"
#include "radusat.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"

#include <initializer_list>
#include <span>

namespace {

// Builds the position tag handed to TraceExec: 1 gives "SATRETORNO1".
QString traceSatRetorno(int linha)
{
    return QStringLiteral("SATRETORNO") + QString::number(linha);
}

// One row of the success table. The lists stay valid because the table has static storage; a row
// built with a braced list and copied out of a temporary would be left pointing at a dead array.
struct TSucessoSAT
{
    // Matched without regard to case by ComparaFuncao. The search stops at the first match, so a
    // second row for the same name would never be read.
    const char *funcao;
    // Codes in the form the device answers them, without padding: 6000 here, although the user
    // sees 06000.
    std::initializer_list<int> codigos;
};

// The return codes that mean success, per function.
const TSucessoSAT kSucessosSAT[] = {
    {"AtivarSAT", {4000, 4006}},
    {"ComunicarCertificadoICPBRASIL", {5000}},
    {"EnviarDadosVenda", {6000}},
    {"CancelarUltimaVenda", {7000}},
    {"ConsultarSAT", {8000}},
    {"TesteFimAFim", {9000}},
    {"ConsultarStatusOperacional", {10000}},
    {"ConsultarNumeroSessao",
     {4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000}},
    {"ConfigurarInterfaceDeRede", {12000}},
    {"AssociarAssinatura", {13000}},
    {"AtualizarSoftwareSAT", {14000}},
    {"ExtrairLogs", {15000}},
    {"BloquearSAT", {16000}},
    {"DesbloquearSAT", {17000}},
    {"TrocarCodigoDeAtivacao", {18000}},
};

// An alert code and its text. A code has meaning only together with a function, which is why the
// texts sit in one table per function instead of a single one.
struct TTextoAlerta
{
    int codigo;
    // UTF-8 literal, converted by textoU8 when the text is looked up, so the tables can be
    // constexpr and cost no QString construction at startup.
    const char8_t *texto;
};

// clang-format off
constexpr TTextoAlerta kAlertasVenda[] = {
    {1002, u8"Código da UF não confere com a Tabela do IBGE"},
    {1003, u8"Código da UF diferente da UF registrada no SAT"},
    {1004, u8"Rejeição: Versão do leiaute do arquivo de entrada do SAT não é válida"},
    {1005, u8"Alerta: Versão do leiaute do arquivo de entrada do SAT não é a mais atual"},
    {1019, u8"Rejeição: numeração dos itens não é sequencial crescente"},
    {1073, u8"Rejeição: Valor de Desconto sobre total não é maior ou igual a zero"},
    {1074, u8"Rejeição: Valor de Acréscimo sobre total não é maior ou igual a zero"},
    {1084, u8"Formatação do Certificado não é válido"},
    {1085, u8"Assinatura do Aplicativo Comercial não confere com o registro do SAT"},
    {1203, u8"Rejeição: Emitente não autorizado para uso do SAT"},
    {1207, u8"Rejeição: CNPJ do emitente inválido"},
    {1220, u8"Rejeição: Valor do rateio do desconto sobre subtotal do item (N) inválido. (menor que zero)"},
    {1222, u8"Rejeição: Assinatura do Aplicativo Comercial não é válida"},
    {1224, u8"Rejeição: CNPJ da Software House inválido"},
    {1226, u8"Rejeição: Código da UF do Emitente diverge da UF receptora"},
    {1228, u8"Rejeição: Valor do rateio do acréscimo sobre subtotal do item (N) inválido. (menor que zero)"},
    {1229, u8"Rejeição: IE do emitente não informada"},
    {1230, u8"Rejeição: IE do emitente diferente da IE do contribuinte autorizado para uso do SAT"},
    {1234, u8"Alerta: Razão Social/Nome  do destinatário em branco"},
    {1235, u8"Rejeição: CNPJ do destinatário inválido"},
    {1237, u8"Rejeição: CPF do destinatário inválido"},
    {1258, u8"Rejeição: Data/hora inválida. Problemas com o relógio interno do SAT-CF-e"},
    {1287, u8"Rejeição: Código Município do FG - ISSQN: dígito inválido. Exceto os códigos descritos no Anexo 2 que apresentam dígito inválido"},
    {1408, u8"Rejeição: Valor total do CF-e-SAT maior que o somatório dos valores de Meio de Pagamento empregados em seu pagamento"},
    {1409, u8"Rejeição: Valor total do CF-e-SAT supera o máximo permitido no arquivo de Parametrização de Uso"},
    {1450, u8"Rejeição: Código de modelo de documento fiscal diferente de 59"},
    {1457, u8"Rejeição: Código de Natureza da Operação para ISSQN inválido"},
    {1459, u8"Rejeição: Código do produto ou serviço em branco"},
    {1460, u8"Rejeição: GTIN do item (N) inválido"},
    {1461, u8"Rejeição: Descrição do produto ou serviço em branco"},
    {1462, u8"Rejeição: CFOP não é de Operação de saída prevista para CF-e-SAT"},
    {1463, u8"Rejeição: Unidade Comercia do produto ou serviço em branco"},
    {1464, u8"Rejeição: Quantidade Comercial do item (N) inválido. (menor que zero)"},
    {1465, u8"Rejeição: Valor Unitário do item (N) inválido. (menor que zero)"},
    {1467, u8"Rejeição: Regra de cálculo do Item (N) inválido (diferente de \"A\" e \"T\")"},
    {1468, u8"Rejeição: Valor do Desconto do item (N) inválido. (menor que zero)"},
    {1469, u8"Rejeição: Valor de outras despesas acessórias do item (N) inválido. (menor que zero)"},
    {1471, u8"Rejeição: Origem da mercadoria do Item (N) inválido (diferente de 0, 1 , 2, 3, 4, 5, 6, 7, 8)"},
    {1472, u8"Rejeição: CST do Item (N) inválido (diferente de 00, 20, 90)"},
    {1473, u8"Rejeição: Alíquota efetiva do ICMS do item (N) não é maior ou igual a zero"},
    {1475, u8"Rejeição: CST do Item (N) inválido (diferente de 40 e 41 e 60)"},
    {1476, u8"Rejeição: Código de situação da operação - Simples Nacional - do Item (N) inválido (diferente de 102, 300 e 500)"},
    {1477, u8"Rejeição: Código de situação da operação - Simples Nacional - do Item (N) inválido (diferente de 900)"},
    {1478, u8"Rejeição: Código de Situação Tributária do PIS Inválido (diferente de 01, 02 e 05)"},
    {1479, u8"Rejeição: Base de cálculo do PIS do item (N) inválido"},
    {1480, u8"Rejeição: Alíquota do PIS do item (N) não é maior ou igual a zero"},
    {1482, u8"Rejeição: Código de Situação Tributária do PIS Inválido (diferente de 03) "},
    {1483, u8"Rejeição: Qtde Vendida do item (N) não é maior ou igual a zero"},
    {1484, u8"Rejeição: Alíquota do PIS em R$ do item (N) não é maior ou igual a zero"},
    {1486, u8"Rejeição: Código de Situação Tributária do PIS Inválido (diferente de  04, 06, 07, 08 e 09)"},
    {1487, u8"Rejeição: Código de Situação Tributária do PIS inválido (diferente de  49)"},
    {1488, u8"Rejeição: Código de Situação Tributária do PIS Inválido (diferente de  99)"},
    {1490, u8"Rejeição: Código de Situação Tributária da COFINS Inválido (diferente de  01, 02 e 05)"},
    {1491, u8"Rejeição: Base de cálculo do COFINS  do item (N) inválido"},
    {1492, u8"Rejeição: Alíquota da COFINS do item (N) não é maior ou igual a zero"},
    {1494, u8"Rejeição: Código de Situação Tributária da COFINS Inválido (diferente de  03)"},
    {1496, u8"Rejeição: Alíquota da COFINS em R$ do item (N) não é maior ou igual a zero"},
    {1498, u8"Rejeição: Código de Situação Tributária da COFINS Inválido (diferente de  04, 06, 07, 08 e 09)"},
    {1499, u8"Rejeição: Código de Situação Tributária da COFINS Inválido (diferente de  49)"},
    {1500, u8"Rejeição: Código de Situação Tributária da COFINS Inválido (diferente de  99)"},
    {1501, u8"Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal"},
    {1503, u8"Rejeição: Valor das deduções para o ISSQN do item (N) não é maior ou igual a zero"},
    {1505, u8"Rejeição: Alíquota efetiva do ISSQN do item (N) não é maior ou igual a  2,00 (2%) e menor ou igual a 5,00 (5%)"},
    {1507, u8"Rejeição: Indicador de rateio para ISSQN inválido"},
    {1509, u8"Rejeição: Código municipal de Tributação do ISSQN do Item (N) em branco"},
    {1510, u8"Rejeição: Código de Natureza da Operação para ISSQN inválido "},
    {1511, u8"Rejeição: Indicador de Incentivo Fiscal do ISSQN do item (N) inválido (diferente de 1 e 2)"},
    {1527, u8"Rejeição: Código do Meio de Pagamento inválido"},
    {1528, u8"Rejeição: Valor do Meio de Pagamento inválido"},
    {1533, u8"Rejeição: Valor aproximado dos tributos do CF-e_SAT negativo"},
    {1534, u8"Rejeição: Valor aproximado dos tributos do produto negativo"},
    {1535, u8"Rejeição: código da credenciadora de cartão de débito ou crédito inválido"},
    {1751, u8"Rejeição: não informado código do produto com CFOP 5656"},
    {1752, u8"Rejeição: código de produto informado fora do padrão ANP. (cfop 5656)"},
    {1998, u8"Rejeição: Não é possível gerar o cupom com os dados de entrada informados, pois resultam valores negativos"},
    {1999, u8"Rejeição: Erro não identificado"},
};

// Codes such as 1258 and 1999 also appear in the sale table. They are repeated because the lookup
// never falls back from one function's table to another's.
constexpr TTextoAlerta kAlertasCancelamento[] = {
    {1210, u8"Rejeição: Intervalo de tempo entre a emissão do CF-e a ser cancelado e a emissão do respectivo CF-e de cancelamento é maior que 30 (trinta) minutos"},
    {1218, u8"Chave de acesso do CF-e-SAT já consta como cancelado"},
    {1232, u8"Rejeição: CNPJ do destinatário do CF-e de cancelamento diferente daquele do CF-e a ser cancelado"},
    {1233, u8"Rejeição: CPF do destinatário do CF-e de cancelamento diferente daquele do CF-e a ser cancelado"},
    {1258, u8"Rejeição: Data/hora inválida. Problemas com o relógio interno do SAT-CF-e"},
    {1270, u8"Rejeição: Chave de acesso do CFe a ser cancelado inválido"},
    {1412, u8"Rejeição: CFe de cancelamento não corresponde a um CFe emitido nos 30 minutos anteriores ao pedido de cancelamento"},
    {1454, u8"Rejeição: CNPJ da Software House inválido"},
    {1999, u8"Rejeição: Erro não identificado"},
};

// Same rule for the signature association: 1111 has a text here, and none when it comes with a
// sale.
constexpr TTextoAlerta kAlertasAssociacao[] = {
    {1111, u8"Rejeição: Dados informados no processo de assinatura não são válidos conforme controles da retaguarda"},
    {1451, u8"Rejeição: Houve uma quebra de vínculo entre o CNPJ do contribuinte e o CNPJ do desenvolvedor do AC. Esta restrição impede a vinculação com esses dado"},
    {1540, u8"Rejeição: CNPJ da Software House + CNPJ do emitente assinado no campo \"signAC\" difere do informado no campo \"CNPJvalue\""},
};
// clang-format on

struct TAlertasFuncao
{
    // Must be spelled as the callers pass it, apart from case; otherwise the alert is shown with
    // its number but without a text.
    const char *funcao;
    // A view over one of the arrays above, not a copy. It needs an array with static storage, and
    // its length follows the array when entries are added.
    std::span<const TTextoAlerta> textos;
};

// Functions not listed here have no alert texts at all; SATRADU_TextoAlerta then answers with an
// empty string.
constexpr TAlertasFuncao kAlertasPorFuncao[] = {
    {"EnviarDadosVenda", kAlertasVenda},
    {"CancelarUltimaVenda", kAlertasCancelamento},
    {"AssociarAssinatura", kAlertasAssociacao},
};

// The update notices of the tax authority's codes 1 to 3: the period the
// taxpayer has before the device updates itself.
constexpr const char8_t *kPrazosSEFAZ[] = {
    u8"conveniência em até 30 dias. Expirado este prazo e não realizada ",
    u8"conveniência em até 5 dias. Expirado este prazo e não realizada ",
    u8"conveniência em até 24 horas. Expirado este prazo e não realizada ",
};

// Reads up to the terminating zero. Viewing the char8_t bytes as char is allowed by the language
// and changes none of them.
QString textoU8(const char8_t *s)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(s));
}

// Pads on the left and never cuts: zeros(6000, 5) gives "06000", while a six-digit value stays six
// digits long. Meant for values that aren't negative, since the zeros would go before the sign.
QString zeros(int valor, int largura)
{
    return QString::number(valor).rightJustified(largura, QLatin1Char('0'));
}

// Appends the answer's row to SATRETORNO in the data module's transaction.
void gravarRetornoSAT(TRADuSAT &sat, const QString &funcao, const QString &textoCompleto)
{
    TDM &dm = BibFiscalDM();
    const TRADuSATResposta &r = sat.Resposta();
    // Only these three functions tie the answer to a sale. For the others the current record of
    // dm.SAT has nothing to do with the answer, so it isn't even read.
    const bool daVenda = ComparaFuncao(QStringLiteral("EnviarDadosVenda"), funcao) ||
                         ComparaFuncao(QStringLiteral("CancelarUltimaVenda"), funcao) ||
                         ComparaFuncao(QStringLiteral("TesteFimAFim"), funcao);
    // An invalid QVariant means "no sale", which keeps it apart from a sale code of 0: that one is
    // still a valid value and would be written.
    const QVariant venda = daVenda ? QVariant(BibFiscalInteiro(dm.SAT, "SAT_CODIGO")) : QVariant();
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    // Opened only to append to. The condition asks for codes above 99999999, so existing rows
    // aren't loaded as long as their codes stay at or below that number.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("SAR"), QStringLiteral("WHERE SAR_CODIGO > 99999999"), 0);
    vxdb::DataSet &sar = dm.SAR;
    sar.Append();
    try {
        // Cuts the text to the field's declared size so that a long device message doesn't exceed
        // the column. A size of 0 is taken as no limit and the text goes in whole.
        const auto texto = [&sar](const char *campo, const QString &valor) {
            vxdb::Field &f = sar.FieldByName(QLatin1String(campo));
            f.setAsString(f.Size() > 0 ? valor.left(f.Size()) : valor);
        };
        texto("SAR_EEEEE", zeros(r.CodigoRetorno, 5));
        // Cut at 200 characters first, then again by the field size if that is smaller.
        texto("SAR_MENSAGEM", r.MensagemRetorno.left(200));
        texto("SAR_COD", zeros(r.CodigoSEFAZ, 3));
        texto("SAR_MENSAGEMSEFAZ", r.MensagemSEFAZ);
        // The clock is read once for both fields; two readings around midnight could pair the old
        // date with the new time.
        const QDateTime agora = rtl::Now();
        sar.FieldByName(QStringLiteral("SAR_INTER_DATA")).setAsDate(agora.date());
        sar.FieldByName(QStringLiteral("SAR_INTER_HORA")).setAsTime(agora.time());
        texto("SAR_INTER_OPERA", funcao);
        sar.FieldByName(QStringLiteral("SAR_INTER_NUMEROSESSAO")).setAsInteger(sat.numeroSessao());
        texto("SAR_INTER_MENSRETORNO", textoCompleto);
        // For answers without a sale the field is left untouched by this code instead of receiving
        // 0.
        if (venda.isValid())
            sar.FieldByName(QStringLiteral("SAT_CODIGO")).setAsInteger(venda.toInt());
        VXDBManager()->PostDataSet(&sar);
    } catch (...) {
        // Takes the dataset out of insert mode before the error goes on, so the half-filled row
        // isn't left pending in the shared dataset. The commit below is skipped and the caller
        // receives the exception.
        sar.Cancel();
        throw;
    }
    // Reached only after the row was posted.
    trabalho.CommitRetaining();
}

} // namespace

// The single rule for comparing function names, used by the tables and by the special cases for
// sales. Case is ignored but blanks count: "enviardadosvenda" matches, a name with a trailing
// space doesn't.
bool ComparaFuncao(const QString &nome, const QString &funcao)
{
    return nome.compare(funcao, Qt::CaseInsensitive) == 0;
}

// The same code can be success for one function and failure for another: 6000 is success for
// EnviarDadosVenda and ConsultarNumeroSessao, but not for CancelarUltimaVenda.
bool SATRADU_Sucesso(const QString &funcao, int codigoRetorno)
{
    for (const TSucessoSAT &s : kSucessosSAT)
        if (ComparaFuncao(QLatin1String(s.funcao), funcao)) {
            for (int c : s.codigos)
                if (c == codigoRetorno)
                    return true;
            // The function was found and its list is exhausted, so no later row can change the
            // verdict.
            return false;
        }
    return false;
}

// Empty when the function has no table or its table lacks the code. For example, 1218 gives a text
// for CancelarUltimaVenda and an empty string for EnviarDadosVenda.
QString SATRADU_TextoAlerta(const QString &funcao, int codigoAlerta)
{
    for (const TAlertasFuncao &a : kAlertasPorFuncao)
        if (ComparaFuncao(QLatin1String(a.funcao), funcao)) {
            for (const TTextoAlerta &t : a.textos)
                if (t.codigo == codigoAlerta)
                    return textoU8(t.texto);
            return {};
        }
    return {};
}

QString SATRADU_AvisoSEFAZ(int codigo, const QString &mensagem)
{
    // The range check also guards the index into kPrazosSEFAZ: code 2 reads entry 1, the period of
    // 5 days, and the notice starts with "002 - ". Widening the range requires new entries there.
    if (codigo >= 1 && codigo <= 3)
        return zeros(codigo, 3) + QStringLiteral(" - ") + mensagem + QLatin1Char('\r') +
               QStringLiteral("Existem atualizações para o SAT. O procedimento ") +
               QStringLiteral("poderá ser acionado pelo próprio contribuinte conforme sua ") +
               textoU8(kPrazosSEFAZ[codigo - 1]) +
               QStringLiteral("a atualização, o SAT será atualizado automaticamente através do ") +
               QStringLiteral("Comando_004, podendo ocorrer interrupção temporária nas vendas.");
    // The number is kept even when the message is empty, so a code from 4 to 999 always produces a
    // notice that isn't blank, and the caller will show it.
    if (codigo >= 4 && codigo <= 999)
        return zeros(codigo, 3) + QStringLiteral(" - ") + mensagem;
    // Code 0, negative codes and those above 999 pass the message on without a number. A message
    // of blanks becomes empty, which tells the caller there is nothing to show.
    return mensagem.trimmed().isEmpty() ? QString() : mensagem;
}

// Returns the verdict on the return code alone; alerts and tax authority notices are reported but
// never change it. The answer must already be in sat. An exception while recording it leaves this
// function before anything is logged or shown.
bool SATRADU_ProcessaRetorno(TRADuSAT &sat, const QString &funcao, bool silencioso)
{
    TraceExec(QStringLiteral("SATRADU_ProcessaRetorno"), traceSatRetorno(1));
    const TRADuSATResposta &r = sat.Resposta();
    // Session 123 with code 6000 starts as "SESSÃO 000123 - MENSAGEM: 06000 - ". This text is the
    // base of the row, the log line and the dialogs.
    QString resumo = QStringLiteral("SESSÃO ") + zeros(r.NumeroSessao, 6) + QStringLiteral(" - MENSAGEM: ") +
                     zeros(r.CodigoRetorno, 5) + QStringLiteral(" - ") + r.MensagemRetorno;
    const bool sucesso = SATRADU_Sucesso(funcao, r.CodigoRetorno);

    QString erro = SATRADU_TextoAlerta(funcao, r.CodigoAlerta);
    // An alert code without a known text still gets its number, so it is recorded and shown. With
    // code 0 the lookup finds nothing and erro stays empty.
    if (r.CodigoAlerta != 0)
        erro = zeros(r.CodigoAlerta, 4) + QStringLiteral(" - ") + erro;
    const QString aviso = SATRADU_AvisoSEFAZ(r.CodigoSEFAZ, r.MensagemSEFAZ);

    // In this format nn stands for minutes, as mm is the month. The date and time go only into the
    // text for the database; the log line is built without them.
    QString completo = rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn:ss"), rtl::Now()) +
                       QStringLiteral(" - ") + funcao + QStringLiteral(" - ") + resumo;
    QString linhaLog = funcao + QStringLiteral(" - ") + resumo;
    if (!erro.trimmed().isEmpty()) {
        const QString acrescimo = QStringLiteral("\rERROS/ALERTAS - ") + erro.trimmed();
        completo += acrescimo;
        linhaLog += acrescimo;
        // Must come after completo and linhaLog were built from resumo, or the alert would appear
        // twice in them. From here on resumo serves only the dialogs.
        resumo = resumo.trimmed() + QLatin1Char('\r') + erro.trimmed();
    }
    // The notice isn't added to resumo because it has a dialog of its own at the end.
    if (!aviso.trimmed().isEmpty()) {
        const QString acrescimo = QStringLiteral("\rMENSAGEM DO SEFAZ - ") + aviso.trimmed();
        completo += acrescimo;
        linhaLog += acrescimo;
    }

    // Recorded and logged before any dialog, so the record doesn't wait for the user to close a
    // message.
    gravarRetornoSAT(sat, funcao, completo);
    WriteLogSATMSG(linhaLog);
    WriteLogSATMSG(QStringLiteral("---------------------------------"));

    // A failed sale is the one failure shown even in silent mode.
    const bool vendaFalhou = !sucesso && ComparaFuncao(QStringLiteral("EnviarDadosVenda"), funcao);
    // Success is announced only outside silent mode, and resumo may still carry an alert then. The
    // second branch covers failures: any of them when not silent, only those of a sale when
    // silent.
    if (!silencioso && sucesso)
        MsgInfo(QStringLiteral("Informação"), QStringLiteral("Função ") + funcao +
                                                  QStringLiteral(" executada com sucesso!") +
                                                  QLatin1Char('\r') + resumo);
    else if (!sucesso && (!silencioso || vendaFalhou))
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("A função ") + funcao + QStringLiteral(" apresentou problemas: ") + resumo);
    // Silent mode doesn't hold back this notice, and it appears after success as well as after
    // failure.
    if (!aviso.trimmed().isEmpty())
        MsgAviso(QStringLiteral("Mensagem do SEFAZ"), aviso);
    return sucesso;
}
