#pragma once
// The certificate settings of this workstation (NFEEXT.INI, section NFE)
// read into a fiscal SSL object: the four library choices and, when asked,
// the certificate itself (a PFX path or the serial number of a certificate of
// the fiscal library's certificate folder, with its password unscrambled).
class TDFeSSL;

namespace ferconfigcert {

void LerConfigCertificado(TDFeSSL &ssl, bool comCertificado);

// Registers "radu_lerconfigcertificado" (values "SSL": the TDFeSSL as a
// pointer, "Certificado": whether to load the certificate) unless the fiscal
// issuing has registered its own.
void RegistrarLeitura();

} // namespace ferconfigcert
