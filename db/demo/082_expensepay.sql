-- A purchase expense bill and a payment settling it: freight of 50 the
-- supplier Golden Field Snacks laid out for us, audited (its payable holds the
-- 50), and a pending payment of 50 from the cash account that settles the bill.
insert into JHExpense (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, ExpenseType,
                       CollateType, RePayType, Amount, PayAmount, AdjustAmount, JHPayOrderNo,
                       CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('CY111120260105001', timestamp '2026-01-05 10:00:00', 'Administrator', '11110001', '1111000003',
     'Freight of the first delivery', '1111000003', 'supplier pay on behalf of us', 0, null, 50, 0, 0, '',
     1, 'Administrator', timestamp '2026-01-05 00:00:00', 0, 0);
GO
insert into JHExpenseDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo) values
    ('CY111120260105001', 1, '1111000003', 50, 'Freight');
GO
update JBSupplier set NeedPay = coalesce(NeedPay, 0) + 50 where SupplierNo = '1111000003';
GO
insert into JHPay (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, PayType, RePayType,
                   Amount, TAdjustAmount, CheckFlag, RedFlag, HasRed) values
    ('FK111120260106001', timestamp '2026-01-06 09:00:00', 'Administrator', '11110001', '1111000003',
     'Freight paid back', '1111000003', 1, '001', 50, 0, 0, 0, 0);
GO
insert into JHPayDetail (OrderNo, SerialNo, PayOrderNo, TableType, CollateType, NowCollated, Adjust, Amount, Memo) values
    ('FK111120260106001', 1, 'CY111120260105001', 2, 0, 50, 0, 50, null);
GO
