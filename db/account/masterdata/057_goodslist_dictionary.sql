-- Dictionary rows of the brand list, its module row and search fields.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLBrand', 'Brand', 'Basic Data',
     'select a.BrandNo, a.BrandCode, a.BrandName, a.ProduceArea, a.ProducerName, a.Telephone, a.Fax, a.LegName, a.Email, a.Url, a.Memo, a.StopFlag, a.DownLogNo from JBBrand a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLBrand', 1, 'BrandNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLBrand', 2, 'BrandCode', 'Code', 80, true, true, false, false, 80, true, 'Code'),
    ('SQLBrand', 3, 'BrandName', 'Name', 140, true, true, false, false, 140, true, 'Name'),
    ('SQLBrand', 4, 'ProduceArea', 'Producing area', 120, true, true, false, false, 120, true, 'Producing area'),
    ('SQLBrand', 5, 'ProducerName', 'Manufacturer ', 140, true, true, false, false, 140, true, 'Manufacturer '),
    ('SQLBrand', 6, 'Telephone', 'Tel', 100, true, true, false, false, 100, true, 'Tel'),
    ('SQLBrand', 7, 'Fax', 'Fax', 100, true, true, false, false, 100, true, 'Fax'),
    ('SQLBrand', 8, 'LegName', 'Legal', 90, true, true, false, false, 90, true, 'Legal'),
    ('SQLBrand', 9, 'Email', '  Email', 140, true, true, false, false, 140, true, '  Email'),
    ('SQLBrand', 10, 'Url', 'URL', 140, true, true, false, false, 140, true, 'URL'),
    ('SQLBrand', 11, 'StopFlag', 'Not used', 86, true, true, false, false, 86, true, 'Not used'),
    ('SQLBrand', 12, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo');
GO

insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2020, 'frmBrandInfo', 'Brand', 1);
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmBrandInfo', 'a.BrandCode',    'Code',           1, 1, 0),
    ('frmBrandInfo', 'a.BrandName',    'Name',           1, 1, 0),
    ('frmBrandInfo', 'a.ProduceArea',  'Producing area', 1, 1, 0),
    ('frmBrandInfo', 'a.ProducerName', 'Manufacturer ',  1, 1, 0);
GO
