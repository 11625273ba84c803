-- Take-cash demo: a shift handed over this morning at the demo shop, so the
-- take-cash window opens on a row this month. Its figures agree as the till
-- keeps them: the sales are the four kinds of payment together, and the cash
-- left in the drawer is the float plus the cash kept less the cash taken.
insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, SaleAmount, GetAmount, OverFlag,
                           OverAmount, OverTime, CashAmount, CardAmount, BankCardAmount, Card1Amount) values
    ('O01DEMO-0001', '1111000001', '1111000001', date_trunc('day', now()) + interval '8 hours', 200, 47.01, 27.01, 1,
     200.00, date_trunc('day', now()) + interval '8 hours 30 minutes', 27.01, 10.00, 5.00, 5.00);
GO
