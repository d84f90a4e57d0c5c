/*
 * Talks to the fiscal web services on behalf of the company itself, not for a note being issued.
 * The three service calls each have srvComponente() configure the issuing component before they
 * take a service object from it, send the request and read the answer back from that same
 * component. Distribution answers become rows of the received-XML archive; registry answers go to
 * the customer row, to a dialog or to both. User input comes through value dialogs or through the
 * argument map of the entry points registered at the end, where a result travels back in the same
 * map.
 */
#include "nfe_servicos.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "dfedistdfeint.h"
#include "dm.h"
#include "entrypoints.h"
#include "radunfe.h"
#include "radunfeservicos.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/form.h"

#include <QVariantMap>

namespace {

// Each service call appends its own digit, so a trace code such as NFESERVICOS2 points to one
// routine.
const QString kTraceServicosNFe = QStringLiteral("NFESERVICOS");

QString srvU(const char *s)
{
    return QString::fromUtf8(s);
}

QString srvEmpresa(const char *campo)
{
    return BibFiscalTexto(BibFiscalDM().REG, campo);
}

QString srvVersao()
{
    return BibFiscalTexto(BibFiscalDM().CFG, "CFG_NFE_VERSAO");
}

void srvCancelado()
{
    MsgAviso(srvU("Cancelado"), srvU("Operação cancelada pelo usuário!"));
}

// The component set up for a service of the company: certificate loaded,
// normal emission, today.
TRADuNFe &srvComponente(const char *modelo)
{
    // The settings belong to the component and stay there after the call, so each service sets
    // them again for its own model, "55" or "65", rather than relying on what the last user of the
    // component left.
    NFeRADU_SetConfig(QLatin1String(modelo), srvVersao(), QString(), true, 1, rtl::Date());
    return NFeRADU_Componente();
}

// ---- registry -------------------------------------------------------------

// The text cut to the column's size.
void srvTexto(vxdb::DataSet &con, const char *campo, const QString &valor)
{
    // A blank answer leaves the column as it was, so a field the registry does not fill in cannot
    // erase what the customer row already holds.
    if (valor.trimmed().isEmpty())
        return;
    vxdb::Field &f = con.FieldByName(QLatin1String(campo));
    // A column that reports size 0 takes the text whole; cutting it with left(0) would store an
    // empty string.
    f.setAsString(f.Size() > 0 ? valor.left(f.Size()) : valor);
}

// "01.234-567": the eight digits with their leading zeros.
QString srvCEP(int cep)
{
    // The service delivers the CEP as an integer, which has lost its leading zeros. 1310100 is
    // padded to "01310100" and then split 2-3-3 into "01.310-100".
    const QString d = QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'));
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.mid(5, 3);
}

// Copies one registry entry into the customer row. It runs in two modes: on a row already in edit
// or insert it only fills fields, while on a browsing row it opens the edit, posts it and undoes
// it on failure.
void srvAtualizarCliente(const TInfCadCollectionItem &e, const QString &documento)
{
    vxdb::DataSet &con = BibFiscalLinha(BibFiscalDM().CON);
    // Read before Edit() below changes the state; afterwards it would be impossible to tell whose
    // edit this is.
    const bool editando =
        con.State() == vxdb::DataSetState::Edit || con.State() == vxdb::DataSetState::Insert;
    if (!editando)
        con.Edit();
    try {
        srvTexto(con, "CON_CPF", documento);
        srvTexto(con, "CON_NOME", e.xFant);
        srvTexto(con, "CON_RAZAO", e.xNome);
        srvTexto(con, "CON_ENDERECO", e.xLgr);
        srvTexto(con, "CON_ENDNUMERO", e.nro);
        srvTexto(con, "CON_COMPLEMENTO", e.xCpl);
        srvTexto(con, "CON_BAIRRO", e.xBairro);
        srvTexto(con, "CON_CIDADE", e.xMun);
        srvTexto(con, "CON_UF", e.UF);
        // Zero means no CEP came. Formatted, it would be "00.000-000", which is not blank and so
        // would get past the check in srvTexto() and overwrite a good value.
        if (e.CEP != 0)
            srvTexto(con, "CON_CEP", srvCEP(e.CEP));
        // The state registration (IE) is kept in the column CON_RG.
        srvTexto(con, "CON_RG", e.IE);
        // A row the screen holds in edit is the screen's to post.
        if (!editando)
            VXDBManager()->PostDataSet(&con);
    } catch (...) {
        // The state is tested again because the failure may have come after the row left edit. In
        // an edit begun elsewhere, the fields written so far stay in the row for its owner to post
        // or cancel.
        if (!editando && con.State() == vxdb::DataSetState::Edit)
            con.Cancel();
        throw;
    }
}

// Builds the dialog text for one entry, one line per value that came filled. The document shown is
// the one asked about, not one taken from the answer.
QString srvResultado(const TInfCadCollectionItem &e, const QString &documento)
{
    const QString cr = QStringLiteral("\r");
    QString m = srvU("RESULTADO DA CONSULTA") + cr + srvU("Empresa ou pessoa localizada!") + cr;
    // More than 11 digits means a CNPJ. For a CPF the status line is left out, although the caller
    // still returns its cSit.
    if (documento.size() > 11)
        m +=
            (e.cSit != 0 ? srvU("Status: Habilitado, sem restrição")
                         : srvU("Status: Não habilitado, pode haver rejeição caso emita nota eletrônica para "
                                "este cliente")) +
            cr;
    m += srvU("CPF/CNPJ: ") + documento + cr;
    if (!e.IE.trimmed().isEmpty())
        m += srvU("I.E: ") + e.IE + cr;
    if (!e.xNome.trimmed().isEmpty())
        m += srvU("Nome ou Razão: ") + e.xNome + cr;
    if (!e.xFant.trimmed().isEmpty())
        m += srvU("Fantasia: ") + e.xFant + cr;
    if (!e.xLgr.trimmed().isEmpty())
        m += srvU("Endereço: ") +
             EnderecoCompleto(e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF,
                              e.CEP != 0 ? srvCEP(e.CEP) : QString()) +
             cr;
    return m;
}

// ---- distribution ------------------------------------------------------------

QString srvTipoPelaChave(const QString &chave)
{
    // Positions in the 44-digit access key, counted from 0: state 0-1, year and month 2-5, CNPJ
    // 6-19, model 20-21, series 22-24, number 25-33. A key with another model, or one too short,
    // gives an empty type.
    const QString modelo = chave.mid(20, 2);
    if (modelo == QLatin1String("55"))
        return QStringLiteral("NF-e");
    if (modelo == QLatin1String("65"))
        return QStringLiteral("NFC-e");
    return QString();
}

// Every document whose summary carries a key becomes one archive row; all
// of them or none.
int srvArquivarDocumentos(TRetDistDFeInt &ret)
{
    TDM &dm = BibFiscalDM();
    // The transaction spans the whole loop, so it must be opened before the first row is written
    // and committed only after the last one.
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    int contador = 0;
    for (int i = 0; i < ret.docZip.Count(); ++i) {
        const TdocZipCollectionItem &doc = *ret.docZip[i];
        // Entries without a key are passed over and not counted, so the result can be lower than
        // docZip.Count().
        const QString chave = doc.resDFe.chDFe.trimmed();
        if (chave.isEmpty())
            continue;
        // The lower-case copy serves only this test; the protocol is cut from the XML as received.
        // A document that never mentions nProt is archived with an empty protocol.
        const QString protocolo =
            doc.XML.toLower().contains(QLatin1String("nprot"))
                ? GetTextBetween(doc.XML, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"))
                : QString();
        // The description takes the note number from the key, nine digits with leading zeros: note
        // 1234 reads "000001234". The NSU goes into both the name and the description, so a row
        // can be traced back to its distribution entry.
        XML_GravarRecebido(srvTipoPelaChave(chave), QStringLiteral("NSU_") + doc.NSU,
                           srvU("NSU ") + doc.NSU + srvU(", NOTA Nº ") + chave.mid(25, 9) +
                               srvU(" DO FORNECEDOR ") + doc.resDFe.xNome,
                           doc.XML, protocolo, rtl::Now());
        ++contador;
    }
    trabalho.CommitRetaining();
    return contador;
}

} // namespace

void NFeRADU_AdministrarCSC()
{
    TraceExec(srvU("NFeRADU_AdministrarCSC"), kTraceServicosNFe + srvU("1"));
    if (MsgPergunta(
            srvU("Aviso"),
            srvU(
                "Esta função permite consultar, incluir ou remover CSC apenas para emissão de NFC-e. Deseja "
                "continuar?\r\rObservação 1: para revogar um CSC precisará informar o ID e o Código, já para "
                "as demais operações apenas informe a operação desejada.\r\rObservação 2: o CSC será "
                "administrado no ambiente (produção ou teste) selecionado nas configurações!")) != ui::mrOk)
        return;
    // The first eight digits of a CNPJ are its root, common to all branches of a company:
    // "12.345.678/0001-95" gives "12345678". ExtractNumbers() has to come first, or the
    // punctuation would count towards the eight.
    const QString raiz = ExtractNumbers(srvEmpresa("REG_CPF")).left(8);

    QVariant escolha;
    // Labels and codes are matched by position, so the two lists must keep the same order and
    // length. The codes are what the choice of indOp below compares.
    if (!GetValueForm(9, srvU("Operação"), srvU("Selecione a operação desejada"), QVariant(), escolha,
                      srvU("CONSULTA\nNOVO CSC\nREVOGAR CSC"), QStringLiteral("1\n2\n3"))) {
        srvCancelado();
        return;
    }
    const QString operacao = escolha.toString();
    // Any value other than "2" or "3" falls to iop1, the consultation, so an unexpected choice
    // neither creates nor revokes a code.
    const TdfeIndOp indOp = operacao == QLatin1String("2")   ? iop2
                            : operacao == QLatin1String("3") ? iop3
                                                             : iop1;
    int identificador = 0;
    QString codigo;
    // Only revoking needs the identifier and the code; the other operations send 0 and an empty
    // string. Cancelling the first dialog skips the second, and nothing has been configured or
    // sent by then.
    if (indOp == iop3) {
        QVariant id, cod;
        if (!GetValueForm(6, srvU("Identificador"), srvU("Informe o identificador do CSC"), QVariant(), id) ||
            !GetValueForm(0, srvU("Código CSC"), srvU("Informe o código CSC"), QString(), cod)) {
            srvCancelado();
            return;
        }
        identificador = id.toInt();
        codigo = cod.toString();
    }

    // Model "65" because the CSC exists only for NFC-e.
    TRADuNFe &nfe = srvComponente("65");
    nfe.AdministrarCSC(raiz, indOp, identificador, codigo);
    MsgInfo(srvU("Administrar CSC"), NFeRADU_TextoRetorno(nfe.WebServices().AdministrarCSCNFCe()));
}

void NFeRADU_DistribuicaoNSU(bool ultimoNSU)
{
    TraceExec(srvU("NFeRADU_DistribuicaoNSU"), kTraceServicosNFe + srvU("2"));
    QVariant valor;
    // Cancelling here, or giving a blank NSU, ends the call without any message. The NSU stays
    // text all the way to the library, so its leading zeros are kept.
    if (!GetValueForm(0, srvU("Consultar Documentos"), srvU("Informe o NSU:"), QString(), valor))
        return;
    const QString nsu = valor.toString().trimmed();
    if (nsu.isEmpty())
        return;
    if (MsgPergunta(
            srvU("Consultar XMLs"),
            srvU("Deseja que o sistema faça a consulta de notas emitidas contra o seu CNPJ com o NSU ") +
                nsu +
                srvU(
                    "?\rCaso faça a consulta por último NSU o sistema tentará baixar todas as notas que "
                    "conseguir a partir do NSU informado até 50 números à frente, caso contrário ele tentará "
                    "baixar apenas o NSU informado. Caso o sistema não encontre xml de nota com o NSU "
                    "informado ele não baixará nada.")) != ui::mrOk)
        return;

    TRADuNFe &nfe = srvComponente("55");
    const int uf = GetEstadoIBGE(srvEmpresa("REG_UF")).toInt();
    const QString cnpj = ExtractNumbers(srvEmpresa("REG_CPF"));
    TDistribuicaoDFe &dist = nfe.WebServices().DistribuicaoDFe();
    QString texto;
    bool ok = false;
    // A raised error becomes text instead of leaving the routine, so that it can be shown together
    // with whatever the service object has to say.
    try {
        ok = ultimoNSU ? nfe.DistribuicaoDFePorUltNSU(uf, cnpj, nsu)
                       : nfe.DistribuicaoDFePorNSU(uf, cnpj, nsu);
    } catch (const std::exception &e) {
        texto = ui::errorMessage(e);
        ok = false;
    }
    TRetDistDFeInt &ret = dist.RetDistDFeInt();
    // When nothing was raised, texto is still empty and trimmed() removes the separator that would
    // otherwise open the message.
    texto = (texto + QLatin1Char('\r') + NFeRADU_TextoRetorno(dist)).trimmed();
    if (ret.docZip.Count() == 0)
        texto += srvU("\rNÃO FOI ENCONTRADO NENHUM DOCUMENTO PARA ESTA NSU!");
    // A failed request ends here, before the archive is touched.
    if (!ok) {
        MsgErro(srvU("Erro"), texto);
        return;
    }
    if (ret.cStat != 138)
        return;

    texto =
        srvU("O último NSU encontrado foi o  ") + ret.ultNSU +
        srvU(", ou seja, não há documentos emitidos além deste NSU! Caso faça novas consultas não precisará "
             "buscar por NSU superior a este.\r\r") +
        texto;
    // Archived before the dialog opens, because the message needs the count and the transaction
    // must not stay open while the user reads.
    const int contador = srvArquivarDocumentos(ret);
    if (contador > 0)
        texto = srvU("O sistema importou ") + QString::number(contador) +
                srvU(" xmls de notas fiscais emitidas por seus fornecedores!\r") + texto;
    else
        texto = srvU("O sistema não encontrou o xml de nenhuma nota fiscal com o NSU ou faixa de NSU "
                     "informado!\r") +
                texto;
    MsgInfo(srvU("Baixar XML"), texto);
}

int NFeRADU_ConsultaCadastro(const QString &documentoDado, const QString &ufDada, bool atualizar,
                             bool mostrar)
{
    TraceExec(srvU("NFeRADU_ConsultaCadastro"), kTraceServicosNFe + srvU("3"));
    TRADuNFe &nfe = srvComponente("55");
    nfe.Configuracoes().WebServices().setUF(QStringLiteral("SP"));
    // The query names the state asked about, whose service it goes to; a
    // query naming none goes to the service set above.
    const QString uf = ufDada.trimmed().toUpper();
    // Punctuation is dropped before the length is used below to tell CPF from CNPJ.
    const QString documento = ExtractNumbers(documentoDado.trimmed());

    TNFeConsultaCadastro &consulta = nfe.WebServices().ConsultaCadastro();
    // The query object belongs to the component and may still carry an earlier query; without the
    // clearing, an old CPF could stand beside the new CNPJ.
    consulta.Clear();
    consulta.setUF(uf);
    // A CPF has 11 digits and a CNPJ 14, so "123.456.789-09" goes out as CPF. Anything shorter,
    // even an empty document, also takes the CPF path.
    if (documento.size() < 12)
        consulta.setCPF(documento);
    else
        consulta.setCNPJ(documento);
    consulta.Executar();

    QString mensagem = consulta.xMotivo + QLatin1Char('\r');
    int resultado = -1;
    // One document can bring several entries. Each writes to the same customer row, so the last
    // one's filled values prevail, and its cSit is the one returned.
    const TInfCadCollection &entradas = consulta.RetConsCad().InfCad;
    for (int i = 0; i < entradas.Count(); ++i) {
        const TInfCadCollectionItem &e = *entradas[i];
        resultado = e.cSit;
        if (atualizar)
            srvAtualizarCliente(e, documento);
        if (mostrar)
            mensagem += srvResultado(e, documento);
    }
    if (mostrar) {
        // The service's own reason opens the message, so an answer without entries still shows
        // that reason. The error branch is reached only when there is neither a reason nor an
        // entry.
        if (!mensagem.trimmed().isEmpty())
            MsgInfo(srvU("Informação"), mensagem);
        else
            MsgErro(srvU("Erro"), mensagem + srvU("RESULTADO DA CONSULTA") + QLatin1Char('\r') +
                                      srvU("Empresa ou pessoa não encontrada!"));
    }
    return resultado;
}

void InstallServicosNFeEntryPoints()
{
    entrypoints::RegisterCall(srvU("NFeRADU_AdministrarCSC"),
                              [](QVariantMap &) { NFeRADU_AdministrarCSC(); });
    // A missing "UltimoNSU" converts to false, which asks for the single NSU only.
    entrypoints::RegisterCall(srvU("NFeRADU_DistribuicaoNSU"), [](QVariantMap &v) {
        NFeRADU_DistribuicaoNSU(v.value(srvU("UltimoNSU")).toBool());
    });
    // Missing texts arrive empty and missing flags false, so a caller that gives only "CNPJCPF"
    // gets the code in "Result" with no dialog and no change to the customer row.
    entrypoints::RegisterCall(srvU("NFeRADU_ConsultaCadastro"), [](QVariantMap &v) {
        v.insert(srvU("Result"),
                 NFeRADU_ConsultaCadastro(v.value(srvU("CNPJCPF")).toString(), v.value(srvU("UF")).toString(),
                                          v.value(srvU("PreencherCadastro")).toBool(),
                                          v.value(srvU("MostrarResultado")).toBool()));
    });
}

QStringList ServicosNFeEntryPoints()
{
    // Must name the same calls that InstallServicosNFeEntryPoints() registers; an entry added
    // there belongs here too.
    return {srvU("NFeRADU_AdministrarCSC"), srvU("NFeRADU_DistribuicaoNSU"),
            srvU("NFeRADU_ConsultaCadastro")};
}
