-- Till bills of the Market Street Shop still waiting for the daily balance
-- (POS → "POS sales daily-balance"): two days, with and without shopping
-- guide, a decimal deduction and goods taken back. As the till writes them,
-- CashAmount is the cash kept (the received amount less the other kinds of
-- payment) and BackAmount the change given on top: the first bill was paid
-- with 20.00, kept 17.00 and gave 3.00 back.
insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, EmployeeNo, Discount, Amount, RealAmount,
                         CashAmount, AdjustAmount, BackAmount, TotalFlag) values
    ('S0120261215-0001', '2026-12-15 10:12:00', '1111000002', '1111000001', '1111000001', '1111000004', 100,
     17.70, 17.00, 17.00, 0.70, 3.00, 0),
    ('S0120261215-0002', '2026-12-15 16:40:00', '1111000002', '1111000001', '1111000001', null, 100,
     3.51, 3.51, 3.51, 0, 0, 0),
    ('S0120261216-0001', '2026-12-16 11:05:00', '1111000002', '1111000001', '1111000001', '1111000004', 100,
     1.80, 1.80, 1.80, 0, 0, 0);
GO
insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, Discount, Amount, PriceFlag,
                               CKPrice, CKAmount) values
    ('S0120261215-0001', 1, '1111000003', 2, 3.9, 3.9, 100, 7.80, 0, 2.2, 4.40),
    ('S0120261215-0001', 2, '1111000004', 1, 9.9, 9.9, 100, 9.90, 0, 6.0, 6.00),
    ('S0120261215-0002', 1, '1111000003', 1, 3.9, 3.51, 90, 3.51, 0, 2.2, 2.20),
    ('S0120261216-0001', 1, '1111000004', -1, 9.9, 9.9, 100, -9.90, 0, 6.0, -6.00),
    ('S0120261216-0001', 2, '1111000003', 3, 3.9, 3.9, 100, 11.70, 0, 2.2, 6.60);
GO
