/*
 * Pairs the fields of a cancellation CF-e with its XML bytes, kept in TextoXML. GerarXML fills the
 * bytes from the fields and SetAsXMLString the fields from the bytes; decoding and file writing
 * are shared with the sale CF-e. Changed fields reach the text only through a new GerarXML or
 * after a clear.
 */
#include "dfecfecanc.h"

#include "dfecfecancr.h"
#include "dfecfecancw.h"
#include "dfecfewcomum.h"

namespace dfeCFeCanc {

void TInfCFe::Clear()
{
    versao = 0;
    ID.clear();
    chCanc.clear();
}

void Tide::Clear()
{
    cUF = 0;
    mod = 0;
    nserieSAT = 0;
    numeroCaixa = 0;
    CNPJ.clear();
    signAC.clear();
    ClearVenda();
}

void Tide::ClearVenda()
{
    cNF = 0;
    nCFe = 0;
    dhEmi = QDateTime();
    cDV = 0;
    assinaturaQRCODE.clear();
}

void TEmit::Clear()
{
    CNPJ.clear();
    xNome.clear();
    xFant.clear();
    enderEmit.Clear();
    IE.clear();
    IM.clear();
}

TCFeCanc::TCFeCanc()
{
    Clear();
}

void TCFeCanc::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    ClearVenda();
}

// Leaves infCFe, the issuer and the fixed part of ide in place, so the next cancellation can reuse
// them; chCanc is among what stays and is reset only by Clear.
void TCFeCanc::ClearVenda()
{
    TextoXML.clear();
    NomeArquivo.clear();
    ide.ClearVenda();
    dest.Clear();
    total.Clear();
    infAdic.Clear();
    signature.Clear();
}

QByteArray TCFeCanc::GerarXML(bool SomenteDadosVenda)
{
    QString texto;
    {
        dfeCFeCancW::TCFeCancW escritor(*this);
        texto = cfew::TextoEscritoCFe(escritor, *this, SomenteDadosVenda);
    }
    // The writer declared UTF-8 itself; the bytes are what it declares.
    TextoXML = texto.toUtf8();
    return TextoXML;
}

QByteArray TCFeCanc::GetAsXMLString()
{
    if (TextoXML.isEmpty())
        GerarXML(false);
    return TextoXML;
}

// Uses its own reader directly; one registered with RegistrarLeitorCFe has no effect here.
void TCFeCanc::SetAsXMLString(const QByteArray &AValue)
{
    dfeCFeCancR::TCFeCancR leitor(*this);
    leitor.Leitor.Arquivo = dfeCFe::DecodificarXmlCFe(AValue);
    leitor.LerXml();
    TextoXML = AValue;
}

bool TCFeCanc::GravarArquivo(const QString &NomeArquivoXML)
{
    if (!dfeCFe::GravarArquivoCFe(NomeArquivoXML, GetAsXMLString()))
        return false;
    NomeArquivo = NomeArquivoXML;
    return true;
}

} // namespace dfeCFeCanc
