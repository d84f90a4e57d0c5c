#pragma once
// The main window's three largest alerts (cash book, products, customers)
// and the count of each one's condition over its table, as the store's
// alerts are specified: their counts must be these, however they are kept.
#include <QString>

#include <array>

namespace apptest {

struct AlertaContado
{
    int tag;
    const char *condicao;
};

inline const std::array<AlertaContado, 3> &alertasContados()
{
    static const std::array<AlertaContado, 3> a{{
        {1, "SELECT COUNT(CAI_CODIGO) AS TOTAL FROM CAIXA WHERE ((CAI_VENCIMENTO < CURRENT_DATE+5) OR "
            "(CAI_RENEGOCIADO < CURRENT_DATE+5)) AND CAI_PAGAMENTO IS NULL"},
        {3, "SELECT COUNT(PRO_CODIGO) AS TOTAL FROM PRODUTOS WHERE (PRO_ATIVO = 0) AND ((PRO_ESTOQUE <= "
            "PRO_ESTOQUEMIN AND PRO_ESTOQUEMIN > 0) OR (PRO_VALIDADEMENOR<=CURRENT_DATE+45))"},
        {4, "SELECT COUNT(CON_CODIGO) AS TOTAL FROM CONTATOS WHERE CON_SALDO > 0 OR CON_VALIDADECARTAO <= "
            "CURRENT_DATE"},
    }};
    return a;
}

} // namespace apptest
