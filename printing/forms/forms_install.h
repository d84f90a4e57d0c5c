#pragma once
// The production order and labels, the sale's cost analysis, the employee
// voucher, the delivery-manifest printouts, the customer card and promotional
// coupons and the assembled one-page sheets (basket receipt, RMA, express
// quote, agenda entry, customer record), registered under their names in the
// application's registry (entrypoints.h). Called from InstallPrinting().
void InstallFormsPrinting();
