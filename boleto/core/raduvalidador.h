#pragma once
// Check of CPF and CNPJ numbers with the messages the boleto component shows,
// and their formatted forms.
#include <QString>

enum TRADuValidadorDocumento { docCPF, docCNPJ };

class TRADuValidador
{
  public:
    TRADuValidadorDocumento TipoDocto = docCPF;
    QString Documento;
    // Characters dropped before the check (".", "/" and "-" as a rule).
    QString IgnorarChar;
    // Raise the error instead of only recording it.
    bool RaiseExcept = false;

    // True when valid; otherwise MsgErro() tells why (and, with RaiseExcept, it is raised).
    bool Validar();
    QString MsgErro() const { return m_msgErro; }
    // The digits zero-padded and punctuated: "999.999.999-99" or "99.999.999/9999-99".
    QString Formatar() const;

  private:
    QString m_msgErro;
};
