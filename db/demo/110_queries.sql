-- Rows the query windows show when the demo set is opened: bills of this
-- month (the month the set is created) that are not audited, so they change
-- no stock, payable or account balance; stock bills entered by the mobile
-- interface; and the customer-relation codes and follow-up records. Their
-- numbers use the serials 901 and up, which the day's numbering reaches last.
create temporary table q_day as
select to_char(current_date, 'YYYYMMDD') as d, date_trunc('month', localtimestamp) + interval '9 hours' as t;
GO

insert into JHOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, StoreNo, SettleTypeFlag,
                     PreAmount, Amount, TaxAmount, BuyAmount, RecordCount, CheckFlag, RedFlag, HasRed)
select 'CG1111' || d || '901', t, 'Administrator', '11110001', '1111000003', 'Tea for the new shelf', '1111000002',
       '1111000001', 0, 0, 90.0, 0, 90.0, 1, 0, 0, 0
  from q_day;
GO
insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, OrigPrice, Price, DisCount,
                           TaxRate, TaxAmount, Amount, BuyAmount, InStoreQty, ReturnQty)
select 'CG1111' || d || '901', 1, '1111000002', 20, 20, 'bottle', 1, 4.5, 4.5, 100, 0, 0, 90.0, 90.0, 0, 0 from q_day;
GO
insert into JHExpense (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, ExpenseType, CollateType,
                       Amount, PayAmount, AdjustAmount, CheckFlag, RedFlag, HasRed)
select 'CY1111' || d || '901', t + interval '1 day', 'Administrator', '11110001', '1111000003', 'Freight of the tea',
       '1111000002', 'supplier pay on behalf of us', 0, 15, 0, 0, 0, 0, 0
  from q_day;
GO
insert into JHExpenseDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo)
select 'CY1111' || d || '901', 1, '1111000003', 15, 'Freight' from q_day;
GO
insert into JHPay (OrderNo, OrderDate, Operator, SupplierNo, PayType, RePayType, Amount, TAdjustAmount, RecordCount,
                   CheckFlag, RedFlag, HasRed)
select 'FK1111' || d || '901', t + interval '5 days', 'Administrator', '1111000002', 2, '001', 40, 0, 1, 0, 0, 0
  from q_day;
GO
insert into JHPayDetail (OrderNo, SerialNo, PayOrderNo, TableType, CollateType, NowCollated, Adjust, Amount, Memo)
select 'FK1111' || d || '901', 1, null, 1, 0, 0, 0, 40, 'Advance for the tea' from q_day;
GO
insert into XSReceive (OrderNo, OrderDate, Operator, ClientNo, PayType, RePayType, Amount, TAdjustAmount, RecordCount,
                       CheckFlag, RedFlag, HasRed)
select 'SK1111' || d || '901', t + interval '5 days', 'Administrator', '1111000001', 2, '001', 20, 0, 1, 0, 0, 0
  from q_day;
GO
insert into XSReceiveDetail (OrderNo, SerialNo, PayOrderNo, TableType, CollateType, NowCollated, Adjust, Amount, Memo)
select 'SK1111' || d || '901', 1, null, 1, 0, 0, 0, 20, 'Advance for the weekly order' from q_day;
GO
insert into XSOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, ClientNo, StoreNo, SettleTypeFlag,
                     PreAmount, Amount, TaxAmount, SaleAmount, RecordCount, CheckFlag, RedFlag, HasRed)
select 'XD1111' || d || '901', t, 'Administrator', '11110002', '1111000001', 'Weekly order of the mart',
       '1111000001', '1111000001', 0, 0, 39.0, 0, 39.0, 2, 0, 0, 0
  from q_day;
GO
insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate, OrigPrice, Price, DisCount,
                           TaxRate, TaxAmount, Amount, SaleAmount, OutStoreQty, ReturnQty)
select 'XD1111' || d || '901', s, g, q, q, 'bottle', 1, p, p, 100, 0, 0, q * p, q * p, 0, 0
  from q_day, (values (1, '1111000001', 12, 2.5), (2, '1111000002', 2, 4.5)) l (s, g, q, p);
GO
insert into XSReOrder (OrderNo, OrderDate, Operator, ClientNo, StoreNo, Amount, TaxAmount, SaleAmount, RecordCount,
                       CheckFlag, RedFlag, HasRed)
select 'XT1111' || d || '901', t + interval '1 day', 'Administrator', '1111000002', '1111000001', 5.0, 0, 5.0, 1, 0, 0, 0
  from q_day;
GO
insert into XSReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price, TaxAmount, Amount, SaleAmount,
                             OutStoreQty)
select 'XT1111' || d || '901', 1, '1111000001', 2, 'bottle', 1, 2.5, 0, 5.0, 5.0, 0 from q_day;
GO
insert into JHReOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, Amount, TaxAmount, BuyAmount, RecordCount,
                       CheckFlag, RedFlag, HasRed)
select 'CT1111' || d || '901', t + interval '1 day', 'Administrator', '1111000001', '1111000001', 3.6, 0, 3.6, 1, 0, 0, 0
  from q_day;
GO
insert into JHReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price, TaxAmount, Amount, BuyAmount,
                             InStoreQty)
select 'CT1111' || d || '901', 1, '1111000001', 2, 'bottle', 1, 1.8, 0, 3.6, 3.6, 0 from q_day;
GO
insert into XSExpense (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, ClientNo, ExpenseType, CollateType,
                       Amount, PayAmount, AdjustAmount, CheckFlag, RedFlag, HasRed)
select 'XF1111' || d || '901', t + interval '2 days', 'Administrator', '11110002', '1111000002', 'Delivery to the shop',
       '1111000002', 'we pay on behalf of client', 0, 12, 0, 0, 0, 0, 0
  from q_day;
GO
insert into XSExpenseDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo)
select 'XF1111' || d || '901', 1, '1111000003', 12, 'Freight' from q_day;
GO
insert into CWExpense (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, RePayType, Amount, CheckFlag,
                       RedFlag, HasRed)
select 'FY1111' || d || '901', t + interval '2 days', 'Administrator', '11110001', '1111000002', 'Office supplies',
       '001', 18, 0, 0, 0
  from q_day;
GO
insert into CWExpenseDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo)
select 'FY1111' || d || '901', 1, '1111000002', 18, 'Paper and pens' from q_day;
GO
insert into CWInCome (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, RePayType, Amount, CheckFlag,
                      RedFlag, HasRed)
select 'SR1111' || d || '901', t + interval '3 days', 'Administrator', '11110001', '1111000002', 'Rent of the stand',
       '001', 30, 0, 0, 0
  from q_day;
GO
insert into CWInComeDetail (OrderNo, SerialNo, ExpenseNo, Amount, Memo)
select 'SR1111' || d || '901', 1, '1111000001', 30, 'December' from q_day;
GO
-- Two stock bills entered by the mobile interface.
insert into CKJHCheck (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, InOutTypeNo, CollateType, PayAmount,
                       PatchAmount, Amount, CKAmount, RecordCount, CheckFlag, RedFlag, HasRed)
select 'PK1111' || d || '901', t + interval '4 days', 'Mobile User', '1111000002', '1111000001', 1, 0, 0, 0, 9.0, 9.0,
       1, 0, 0, 0
  from q_day;
GO
insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, OrigPrice, Price, DisCount, BuyAmount,
                             TaxRate, TaxAmount, Amount, CKPrice, CKAmount)
select 'PK1111' || d || '901', 1, '1111000002', 2, 'bottle', 1, 4.5, 4.5, 100, 9.0, 0, 0, 9.0, 4.5, 9.0 from q_day;
GO
insert into CKXSCheck (OrderNo, OrderDate, Operator, ClientNo, StoreNo, InOutTypeNo, CollateType, PayAmount, PatchAmount,
                       Amount, CKAmount, RecordCount, CheckFlag, RedFlag, HasRed)
select 'XJ1111' || d || '901', t + interval '4 days', 'Mobile User', '1111000001', '1111000001', 1, 0, 0, 0, 7.5, 5.4, 1,
       0, 0, 0
  from q_day;
GO
insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, OrigPrice, Price, DisCount, SaleAmount,
                             TaxRate, TaxAmount, Amount, CKPrice, CKAmount)
select 'XJ1111' || d || '901', 1, '1111000001', 3, 'bottle', 1, 2.5, 2.5, 100, 7.5, 0, 0, 7.5, 1.8, 5.4 from q_day;
GO

-- Customer relations.
insert into KHBSourece (KHSoureceNo, KHSoureceCode, KHSoureceName) values
    ('1111000001', '01', 'Trade fair'), ('1111000002', '02', 'Recommendation'), ('1111000003', '03', 'Web site');
GO
insert into KHBStatus (KHStatusNo, KHStatusCode, KHStatusNAme) values
    ('1111000001', '01', 'Active'), ('1111000002', '02', 'Dormant');
GO
insert into KHBClientKind (ClientKindNo, ClientKindName) values ('1111000001', 'Shop'), ('1111000002', 'Chain');
GO
insert into KHBIndustry (IndustryNo, IndustryName) values ('1111000001', 'Retail'), ('1111000002', 'Catering');
GO
insert into KHBCreditLevel (CreditNo, CreaditNAme) values ('1111000001', 'Good'), ('1111000002', 'Watch');
GO
insert into KHContactMeans (CMeansNo, CMeansName) values ('1111000001', 'Telephone'), ('1111000002', 'Visit');
GO
insert into KHContactKind (CKindNo, CKindNAme) values ('1111000001', 'Order'), ('1111000002', 'Complaint');
GO
insert into KHBChanceLevel (ChanceLevelNo, ChanceLeveName) values ('1111000001', 'High'), ('1111000002', 'Low');
GO
insert into KHBInterviewType (InteviewTypeNo, InteviewTypeName) values ('1111000001', 'Regular'), ('1111000002', 'New goods');
GO
update JBClient c
   set KHSoureceNo = v.s, KHStatusNo = v.st, ClientKindNo = v.k, IndustryNo = v.i, CreditNo = v.cr
  from (values ('1111000001', '1111000001', '1111000001', '1111000001', '1111000001', '1111000001'),
               ('1111000002', '1111000002', '1111000001', '1111000002', '1111000001', '1111000001'),
               ('1111000003', '1111000003', '1111000002', '1111000001', '1111000002', '1111000002'),
               ('1111000004', '1111000002', '1111000001', '1111000001', '1111000001', '1111000001'))
       v (c, s, st, k, i, cr)
 where c.ClientNo = v.c;
GO
insert into KHContactMan (LinkManNo, ClientNo, LinkManCode, LinkManName, Sex, Duty, TelePhone, MainFlag) values
    ('1111000001', '1111000001', '01', 'Mr. Chen', '男', 'Owner', '021-5550101', 1),
    ('1111000002', '1111000002', '01', 'Ms. Liu', '女', 'Buyer', '021-5550102', 1);
GO
insert into KHContact (ContactNo, ClientNo, ContactDate, CMeansNo, CKindNo, Content, BackMsg, NextDdate, LinkManNo)
select '1111000001', '1111000001', t, '1111000001', '1111000001', 'Asked for the new tea prices', 'Will order next week',
       t + interval '7 days', '1111000001' from q_day
union all
select '1111000002', '1111000001', t + interval '7 days', '1111000002', '1111000001', 'Took the order at the shop',
       'Ordered', t + interval '14 days', '1111000001' from q_day
union all
select '1111000003', '1111000002', t + interval '2 days', '1111000001', '1111000002', 'Late delivery', 'Apologised',
       null, '1111000002' from q_day;
GO
insert into KHSaleChance (SaleChanceNo, ClientNo, Theme, CreateDate, PreDate, PreAmount, DiffAmount, FinishFlag,
                          Description, ChanceLevelNo, UserNo, LinkManNo)
select '1111000001', '1111000002', 'Tea for the new shelf', t, t + interval '20 days', 600, 40, 0,
       'A shelf of green tea', '1111000001', '001', '1111000002' from q_day;
GO
insert into KHSaleChanceDetail (SaleChanceNo, GoodsNo, CPrice, Quantity, CAmount, WePrice, WeAmount, ClientPrice,
                                ClientAmount, DiffAmount, Memo) values
    ('1111000001', '1111000002', 3.2, 100, 320, 5.0, 500, 4.6, 460, 40, null);
GO
insert into KHInterview (InteviewNo, ClientNo, InterviewDate, InterViewTime, InterviewContent, BackMSG, UserNo,
                         LinkManNo, InteviewTypeNo)
select '1111000001', '1111000001', t + interval '3 days', '10:30', 'Showed the new snacks', 'Interested', '001',
       '1111000001', '1111000002' from q_day;
GO
drop table q_day;
GO
