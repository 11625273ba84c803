-- Demo master data: departments and their employees, warehouses, a shop with
-- a shelf and a shopping guide, category trees, and a few goods, suppliers,
-- clients and expense items to pick. Keys begin with the demo company's
-- organisation code 1111.

insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) values
    ('11110001', '001', 'Head Office',     '0',        '11110001'),
    ('11110002', '002', 'Sales',           '11110001', '1111000111110002'),
    ('11110003', '003', 'Retail Counter',  '11110002', '111100011111000211110003'),
    ('11110004', '004', 'Warehousing',     '11110001', '1111000111110004');
GO
insert into JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) values
    ('11110001', '001', 'Beverages', '0',        '11110001'),
    ('11110002', '002', 'Tea',       '11110001', '1111000111110002'),
    ('11110003', '003', 'Snacks',    '0',        '11110003');
GO
insert into JBClientType (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) values
    ('11110001', '001', 'Wholesale', '0', '11110001'),
    ('11110002', '002', 'Retail',    '0', '11110002');
GO
insert into JBSupplierType (SupplierTypeNo, SupplierTypeCode, SupplierTypeName, ParentNo, AutoCode) values
    ('11110001', '001', 'Manufacturers', '0', '11110001'),
    ('11110002', '002', 'Distributors',  '0', '11110002');
GO
insert into JBExpenseType (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) values
    ('11110001', '003', 'Other income',    '10001', '1000111110001'),
    ('11110002', '004', 'Office expenses', '10002', '1000211110002'),
    ('11110003', '005', 'Transport',       '10002', '1000211110003');
GO

insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo, Sex, Duty, MobilePhone,
                        CountermanFlag, StopFlag, TSRate, QTEmployeeFlag, DownLogNo) values
    ('1111000001', '001', 'Li Wei',    '11110002', 'Male',  'Sales manager', '13800000001', 1, 0, 2, 0, 1),
    ('1111000002', '002', 'Zhang Min', '11110002', 'Fmale', 'Salesman',      '13800000002', 1, 0, 1, 0, 2),
    ('1111000003', '003', 'Wang Fang', '11110004', 'Fmale', 'Keeper',        '13800000003', 0, 0, 0, 0, 3),
    ('1111000005', '005', 'Zhou Lan',  '11110004', 'Fmale', 'Clerk',         '13800000005', 0, 1, 0, 0, 5);
GO
insert into JBStore (StoreNo, StoreCode, StoreName, Place, EmployeeNo, StopFlag, MrpFlag, DownLogNo) values
    ('1111000001', '001', 'Main Warehouse', '8 Harbour Road',    '1111000003', 0, 1, 1),
    ('1111000002', '002', 'Shop Warehouse', '1 Market Street',   '1111000003', 0, 0, 2);
GO
insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo, IsRegist, DownLogNo) values
    ('1111000001', 'S01', 'Market Street Shop', '1111000002', 0, 1);
GO
insert into QTShopTem (ShopTemNo, ShopTemCode, ShopTemName, ShopNo, DownLogNo) values
    ('1111000001', '01', 'Drinks shelf', '1111000001', 1),
    ('1111000002', '02', 'Snacks shelf', '1111000001', 2);
GO
insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo, Sex, Duty, CountermanFlag, StopFlag,
                        QTEmployeeFlag, ShopNo, ShopTemNo, DownLogNo) values
    ('1111000004', '004', 'Chen Jie', '11110003', 'Male', 'Shopping guide', 1, 0, 1, '1111000001', '1111000001', 4);
GO

insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, Model, BaseUnit, BigUnit, BigUnitQty,
                     BRefPrice, SRefPrice, MemberPrice, CostPrice, StopFlag, DownLogNo) values
    ('1111000001', '00001', 'Green tea 500 ml',  '6901234567892', '11110002', '500 ml', 'bottle', 'case', 24, 1.8, 3.0, 2.8, 1.8, 0, 1),
    ('1111000002', '00002', 'Orange juice 1 l',  '6901234567908', '11110001', '1 l',    'bottle', 'case', 12, 4.5, 7.5, 7.0, 4.5, 0, 2),
    ('1111000003', '00003', 'Salted crackers',   '6901234567915', '11110003', '200 g',  'bag',    'box',  30, 2.2, 3.9, 3.5, 2.2, 0, 3);
GO
insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, SupplierTypeNo, EmployeeNo, LinkMan, TelePhone, Address,
                        StopFlag, DownLogNo) values
    ('1111000001', '0001', 'Spring Water Beverages Ltd.', '11110001', '1111000001', 'Mr. Sun', '020-5550111', '12 Spring Road', 0, 1),
    ('1111000002', '0002', 'City Food Distribution',      '11110002', '1111000002', 'Ms. Xu',  '020-5550122', '40 Depot Lane',  0, 2);
GO
insert into JBClient (ClientNo, ClientCode, ClientName, TypeNo, EmployeeNo, LinkMan, TelePhone, Address, StopFlag, DownLogNo) values
    ('1111000001', '0001', 'Corner Mart',         '11110001', '1111000001', 'Mr. He',  '021-5550201', '3 Corner Street', 0, 1),
    ('1111000002', '0002', 'Sunrise Supermarket', '11110001', '1111000002', 'Ms. Luo', '021-5550202', '77 Sunrise Ave',  0, 2);
GO
insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName, TypeNo, DownLogNo) values
    ('1111000001', '001', 'Rental income', '11110001', 1),
    ('1111000002', '002', 'Stationery',    '11110002', 2),
    ('1111000003', '003', 'Freight',       '11110003', 3);
GO
