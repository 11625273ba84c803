-- Cash and bank bills: opening balances on the cash and bank accounts, an
-- audited other-expense bill for stationery paid in cash (the cash balance
-- carries it), a pending other-income bill for rent received into the bank
-- and a pending transfer from cash to the bank.
update JBAccountDetail set BeginAmount = 2000, Amount = 2000 where AccSubjectNo = '001';
update JBAccountDetail set BeginAmount = 10000, Amount = 10000 where AccSubjectNo = '002';
GO
insert into CWExpense (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, RePayType, Amount,
                       CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('FY111120260107001', timestamp '2026-01-07 09:30:00', 'Administrator', '11110001', '1111000001',
     'Office supplies', '001', 30, 1, 'Administrator', timestamp '2026-01-07 00:00:00', 0, 0);
GO
insert into CWExpenseDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo) values
    ('FY111120260107001', 1, '1111000002', 30, 'Paper and pens');
GO
update JBAccountDetail set Amount = Amount - 30 where AccSubjectNo = '001';
GO
insert into CWInCome (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, RePayType, Amount,
                      CheckFlag, RedFlag, HasRed) values
    ('SR111120260108001', timestamp '2026-01-08 10:00:00', 'Administrator', '11110001', '1111000001',
     'January rent of the shop front', '002', 800, 0, 0, 0);
GO
insert into CWInComeDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo) values
    ('SR111120260108001', 1, '1111000001', 800, null);
GO
insert into CWBank (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, Amount, CheckFlag, RedFlag, HasRed) values
    ('CQ111120260109001', timestamp '2026-01-09 16:00:00', 'Administrator', '11110001', '1111000001',
     'Day''s takings to the bank', 1500, 0, 0, 0);
GO
insert into CWBankDetail (OrderNo, SerialNo, OutRePayType, InRePayType, Amount, Memo) values
    ('CQ111120260109001', 1, '001', '002', 1500, null);
GO
