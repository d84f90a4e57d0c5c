#pragma once
// Base of the components that render the titles of a boleto component. The
// component and its renderer point at each other; whichever dies first
// clears the other's link.
#include <cstdint>

class TRADuBoleto;

enum TRADuBolLayOut : uint8_t {
    lPadrao,
    lCarne,
    lFatura,
    lPadraoEntrega,
    lReciboTopo,
    lPadraoEntrega2,
    lFaturaDetal,
    lTermica80mm,
    lPadraoPIX,
    lPrestaServicos,
    lCarneA5,
};

class TRADuBoletoFCClass
{
  public:
    TRADuBoletoFCClass() = default;
    virtual ~TRADuBoletoFCClass();
    TRADuBoletoFCClass(const TRADuBoletoFCClass &) = delete;
    TRADuBoletoFCClass &operator=(const TRADuBoletoFCClass &) = delete;

    TRADuBoleto *RADuBoleto() const { return m_boleto; }
    // Links both ways; the previous component is unlinked.
    void setRADuBoleto(TRADuBoleto *boleto);

    TRADuBolLayOut LayOut = lPadrao;

    // Renderers override this and call the base first: it refuses a missing
    // component and an empty title list.
    virtual void Imprimir();

  private:
    friend class TRADuBoleto;
    TRADuBoleto *m_boleto = nullptr;
};
