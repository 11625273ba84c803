-- Stock bills of this month for the stock bill queries: a transfer, an other
-- receipt, a loss, a count bill of each method and a beginning-stock bill of
-- the shop warehouse. None is audited, so the stock stays as the opening
-- bills and audited bills left it.
-- Their numbers use the serials 901 and up, which the day's numbering reaches
-- last.
create temporary table q_stock_day as
select to_char(current_date, 'YYYYMMDD') as d, date_trunc('month', localtimestamp) + interval '10 hours' as t;
GO

insert into CKMove (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, OutStoreNo, InStoreNo, Amount, CKAmount,
                    CheckFlag, RedFlag, HasRed)
select 'DB1111' || d || '901', t, 'Administrator', '11110001', '1111000003', 'Tea for the shop shelf', '1111000001',
       '1111000002', 45.0, 36.0, 0, 0, 0
  from q_stock_day;
GO
insert into CKMoveDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, Price, Amount, CKPrice, CKAmount)
select 'DB1111' || d || '901', 1, '1111000001', 20, 20, 'bottle', 1, 2.25, 45.0, 1.8, 36.0 from q_stock_day;
GO
insert into CKOtherInOut (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, InOutFlag, CKAmount,
                          CheckFlag, RedFlag, HasRed)
select 'QT1111' || d || '901', t + interval '1 day', 'Administrator', '11110001', '1111000003', 'Samples from the fair',
       '1111000001', 0, 12.0, 0, 0, 0
  from q_stock_day;
GO
insert into CKOtherInOutDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, CKPrice, CKAmount)
select 'QT1111' || d || '901', 1, '1111000004', 2, 2, 'pack', 1, 6.0, 12.0 from q_stock_day;
GO
insert into CKLose (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount, CheckFlag, RedFlag,
                    HasRed)
select 'BS1111' || d || '901', t + interval '3 days', 'Administrator', '11110001', '1111000003', 'Broken bottles',
       '1111000001', 3.6, 0, 0, 0
  from q_stock_day;
GO
insert into CKLoseDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, CKPrice, CKAmount)
select 'BS1111' || d || '901', 1, '1111000001', 2, 2, 'bottle', 1, 1.8, 3.6 from q_stock_day;
GO
insert into CKCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, Amount, CheckFlag, RedFlag,
                     HasRed)
select 'PD1111' || d || '901', t + interval '4 days', 'Administrator', '11110001', '1111000003', 'Shelf count',
       '1111000002', 0, 0, 0, 0
  from q_stock_day;
GO
insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, AccountQuantity,
                           RealQuantity, CKPrice, CKAmount)
select 'PD1111' || d || '901', 1, '1111000002', -1, -1, 'bottle', 1, 12, 11, 4.5, -4.5 from q_stock_day;
GO
insert into CKWholeCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, Amount, CheckFlag,
                          RedFlag, HasRed)
select 'QP1111' || d || '901', t + interval '4 days', 'Administrator', '11110001', '1111000003', 'Year-end count',
       '1111000001', 0, 0, 0, 0
  from q_stock_day;
GO
insert into CKWholeCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, AccountQuantity,
                                RealQuantity, CKPrice, CKAmount)
select 'QP1111' || d || '901', 1, '1111000003', 1, 1, 'bag', 1, 30, 31, 2.2, 2.2 from q_stock_day;
GO
insert into CKInitStore (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount, CheckFlag,
                         RedFlag, HasRed)
select 'QC1111' || d || '901', t, 'Administrator', '11110001', '1111000003', 'Shop opening stock', '1111000002', 59.4,
       0, 0, 0
  from q_stock_day;
GO
insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, CKPrice, CKAmount)
select 'QC1111' || d || '901', 1, '1111000004', 9, 9, 'pack', 1, 6.0, 54.0 from q_stock_day
union all
select 'QC1111' || d || '901', 2, '1111000003', 2, 2, 'bag', 1, 2.7, 5.4 from q_stock_day;
GO
drop table q_stock_day;
GO

-- Stock limits the alarms show: more green tea in the main warehouse than
-- its maximum, less of the other tea than its minimum.
update JBGoods set MaxStorage = 200 where GoodsNo = '1111000001';
GO
update JBGoods set MinStorage = 80 where GoodsNo = '1111000002';
GO
