#pragma once
// The enveloped XML signature of a fiscal document, held as its four texts
// and written back in the fixed shape the tax authorities' schemas require.
// Producing a signature is the signer's work; this only carries one.
#include "dfeconversao.h"
#include "dfegerador.h"

#include <QString>

class TLeitor;

class TSignature
{
  public:
    TSignature() = default;
    // Copies carry the four texts only; each object keeps its own writer.
    TSignature(const TSignature &outra);
    TSignature &operator=(const TSignature &outra);

    TGerador Gerador;        // the element's own writer
    QString URI;             // "#" + the identifier of the signed element
    QString DigestValue;     // Base64
    QString SignatureValue;  // Base64
    QString X509Certificate; // Base64 DER of the signer's certificate

    void Clear();
    void Assign(const TSignature &origem);

    // Writes the Signature element into Gerador.ArquivoFormatoXML (emptied
    // first). True when Gerador.ListaDeAlertas is empty afterwards; the list
    // is not cleared, so an earlier alert keeps the result false. A
    // certificate longer than 999 characters raises the writer's size alert
    // but is written all the same.
    bool GerarXML();

    // Reads the four texts from the reader's current block: the Reference
    // URI attribute and the first DigestValue, SignatureValue and
    // X509Certificate elements. Absent parts read as empty texts.
    void LerXML(const TLeitor &Leitor);
};

// The signature block of a document writer: written when Opcao asks for it
// (taSempre always, taSomenteSeAssinada when digest, signature value and
// certificate are all given, taSomenteParaNaoAssinada when none is, taNunca
// never), with its reference set to URI and the writer's indentation, and
// appended unchanged to Documento's output. True when it was written.
bool GerarAssinaturaDoDocumento(TGerador &Documento, TSignature &Assinatura, TdfeTagAssinatura Opcao,
                                const QString &URI);
