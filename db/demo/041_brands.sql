-- Demo brands, and the brands of the demo goods.
insert into JBBrand (BrandNo, BrandCode, BrandName, ProduceArea, ProducerName, Telephone, StopFlag, DownLogNo) values
    ('1111000001', '001', 'Spring Valley', 'Hangzhou', 'Spring Valley Drinks Co.', '0571-80000001', 0, 1),
    ('1111000002', '002', 'Golden Grove',  'Xiamen',   'Golden Grove Foods Ltd.',  '0592-80000002', 0, 2),
    ('1111000003', '003', 'Old Mill',      'Tianjin',  'Old Mill Bakery',          '022-80000003',  1, 3);
GO
update JBGoods set BrandNo = '1111000001' where GoodsNo in ('1111000001', '1111000002', '1111000005');
update JBGoods set BrandNo = '1111000002' where GoodsNo in ('1111000003', '1111000004');
GO
