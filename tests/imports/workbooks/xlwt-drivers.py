# Writes xlwt-drivers.xls with Python's xlwt (Debian python3-xlwt 1.3).
import datetime
import xlwt

wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('司机资料')
for c, h in enumerate(['司机姓名', '性别', '联系电话', '出生日期', '备注说明']):
    ws.write(0, c, h)
date_style = xlwt.easyxf(num_format_str='yyyy-mm-dd')
time_style = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')
ws.write(1, 0, '王建国'); ws.write(1, 1, '男'); ws.write(1, 2, 13900000001)
ws.write(1, 3, datetime.date(1978, 5, 12), date_style); ws.write(1, 4, '')
ws.write(2, 0, '李娜'); ws.write(2, 1, '女'); ws.write(2, 2, '027-8888')
ws.write(2, 3, datetime.datetime(1985, 3, 1, 8, 30), time_style); ws.write(2, 4, True)
ws.write(3, 0, '张三'); ws.write(3, 2, -2.5); ws.write(3, 3, xlwt.Formula('1+2')); ws.write(3, 4, '长' * 9000)
ws.write(5, 0, '孙七'); ws.write(5, 1, 12)
wb.save('xlwt-drivers.xls')
